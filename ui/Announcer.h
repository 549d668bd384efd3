// What a screen reader says of changes that happen away from the focus: a search's result while
// the focus stays on «Найти», rows added, inserted or removed, the table filled, a stretched
// selection, cells copied, cut, emptied or pasted, a step undone or redone, and the cell that a
// failed search stopped at.
// Each is a short text given to an accessible notification, which Orca speaks as «уведомление …»
// and shows on a braille display.
// It also tells a screen reader which cell is current when the table gets the focus, which Qt
// leaves at "the table". Nothing of it runs while no screen reader listens.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTimer>
#include <span>

#include "catalog/PrinterArray.h"

struct TCellRange;
class TStringGrid;

class TAnnouncer : public QObject {
    Q_OBJECT

public:
    // Belongs to `window`, whose child the notification is to a screen reader.
    explicit TAnnouncer(QObject* window);

    // Speaks `text` as a notification; does nothing while no screen reader listens.
    void Announce(const QString& text);
    // The last text announced: the name of the notification's one label.
    const QString& Text() const { return text_; }

    // Watches the table: tells a screen reader which cell is current whenever the table gets
    // the focus (Qt tells only of the table); announces the selection's extent whenever the
    // user stretches it over more than one cell, and what the clipboard's keys did; each once
    // the grid's own events for the change have gone out. The cell that a failed search made
    // current is told once the window is active again, after the error box. One grid at a time.
    void Watch(TStringGrid& grid);

    // The texts. A search's found printers, their records in `snapshot`, become their number
    // and the first two of them, each on one line.
    static QString SearchResult(const TPrinterArray& snapshot,
                                std::span<const TFoundPrinter> found);
    static QString RowCount(int rows);
    static QString TableFilled(int rows);
    // Rows by columns, or the number of cells where the selection is not one block.
    static QString Selection(int rows, int columns);
    static QString SelectedCells(int cells);
    // What a clipboard key did to `cells` of a table of `columns` columns: whole rows are
    // counted as rows, anything else as cells. `verb` is the past tense, e.g. «Вставлено».
    static QString CellsDone(const QString& verb, const TCellRange& cells, int columns);
    static QString FailedCell(int row, const QString& column);
    // A step of the table's history undone or redone, by its name: «Отменено: вставка ячеек: 6».
    static QString Undone(const QString& step);
    static QString Redone(const QString& step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusCurrentCell();
    // Announces `text` once the grid's own events have gone out, in place of the selection's
    // extent that the same change may have altered.
    void AnnounceLater(const QString& text);
    void AnnounceSelection();
    void CellsDoneLater(const QString& verb, const TCellRange& cells);
    // Announces `text` once the grid's events have gone out, with the new number of rows when
    // it changed.
    void DoneLater(const QString& text);

    QString text_;
    QPointer<TStringGrid> grid_;
    QTimer focusTimer_;
    QTimer laterTimer_;
    QString later_;
    QString lastSelection_;
    // Rows were added or removed since the last announcement (a paste or an undo may do it).
    bool rowsChanged_ = false;
    // The failed search's cell, told when the window is active again.
    QString failedCell_;
};
