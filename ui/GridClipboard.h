// The grid's clipboard, as spreadsheets have it: Ctrl+C copies the selected cells (or the
// current one) as tab-separated text and as an HTML table, Ctrl+X copies and then empties
// them, Delete empties them, and Ctrl+V writes tab-separated text from the top left of the
// selection to the right and down, adding rows at the end as needed. Ctrl+A selects every cell.
// None of these opens the cell editor; in the editor, its own clipboard keys stay its own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

#include "catalog/PrinterTable.h"

class QKeyEvent;
class TStringGrid;

class TGridClipboard : public QObject {
    Q_OBJECT

public:
    explicit TGridClipboard(TStringGrid& grid);

    // Does what `event` asks for when it is one of the keys above, and then accepts it.
    // Returns false, leaving the event alone, for every other key.
    bool KeyPress(QKeyEvent* event);

    void Copy();
    void Cut();
    // The clipboard's text (Text) written at the cells.
    void Paste();
    // `text`, read by Text, written at the cells as Paste writes the clipboard's: a text read
    // once can be looked at first (HoldsCells) and then pasted.
    void Paste(const QByteArray& text);
    void Clear();

    // The cells the keys act on, numbered as the table numbers them: the selection's
    // rectangle, or the current cell when nothing is selected.
    TCellRange Cells() const;

    // What Ctrl+V pastes at the cells, as tab-separated UTF-8 text: another program's HTML table
    // cell by cell, or else the clipboard's text. Nothing when there are no cells, or when the
    // text is refused (larger than a paste may keep, or wider than the cells' columns), the
    // error box then saying why.
    std::optional<QByteArray> Text() const;
    // What Ctrl+V inserts into a one-line field (TEdit): the clipboard's text, read as Text reads
    // it, so that another program's text larger than a paste may keep is refused (EPasteError)
    // before it is read whole where the program reads it itself (X11, Wayland from Qt 6.5). Rows
    // of any width, and no HTML table: the field takes the text as it is.
    static QString LineText();
    // Whether `text` holds cells rather than a text for one line: a tab or a line break, as
    // spreadsheets end even a lone cell (and as Text writes another program's table).
    static bool HoldsCells(const QByteArray& text);

signals:
    // What a key did, for a screen reader to announce; the cells as the table numbers them.
    void Copied(const TCellRange& cells);
    void CutDone(const TCellRange& cells);
    void Cleared(const TCellRange& cells);
    void Pasted(const TCellRange& cells);

private:
    bool CopyCells(const TCellRange& cells);
    // Empties the cells as one step of the grid's history, named after `noun` and the cells.
    void ClearCells(const TCellRange& cells, const QString& noun);
    void Select(const TCellRange& cells);

    TStringGrid& grid_;
};
