// The printer table's history of changes, for undo and redo: one step on a QUndoStack for each
// change the user makes, an editing session of one cell (from its editor opening to its
// closing), a paste, a cut, Delete, each button and each row inserted or deleted. A step keeps
// only what its change overwrote (a TTableRecord): undoing it puts that back and keeps what the
// undo overwrote in its place, which redo puts back in turn. After an undo or a redo the
// current cell and the selection go to the cells the step changed. A search changes nothing
// and is no step. The history holds the last kSteps steps; older ones are forgotten.
// It does not read keys or show menus: the grid does, and calls these.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>

#include "catalog/PrinterTable.h"
#include "catalog/TableRecord.h"

class TStringGrid;

class TTableHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int kSteps = 100;

    explicit TTableHistory(TStringGrid& grid);

    QUndoStack& Stack() { return stack_; }

    // Runs `change` on the table as one step called `name` (e.g. «вставка ячеек: 6») and
    // returns what it returns: the cells it changed, where undo and redo put the selection.
    // A change that changed nothing is no step. Whatever `change` throws goes on, after the
    // part it did has become a step of its own, so that it too can be taken back.
    TCellRange Do(const QString& name, const std::function<TCellRange()>& change);
    // Do, the step named after the cells that `change` returns: CellsName(noun, cells).
    TCellRange DoOnCells(const QString& noun, const std::function<TCellRange()>& change);

    // The cell editor of `cell` (numbered as the table numbers it) has opened or closed: what is
    // typed in between is one step.
    void EditorOpened(int col, int row);
    void EditorClosed();

    void Undo();
    void Redo();

    // The name of a step over `cells` in a table of `columns` columns: «`noun` строк: N» for
    // whole rows, «`noun` ячеек: N» otherwise.
    static QString CellsName(const QString& noun, const TCellRange& cells, int columns);

signals:
    // A step was undone or redone; `name` is the step's.
    void Undone(const QString& name);
    void Redone(const QString& name);

private:
    class TStep;

    TCellRange Run(const std::function<QString(const TCellRange&)>& name,
                   const std::function<TCellRange()>& change);
    void Push(const QString& name, TTableRecord record, const TCellRange& cells);
    // Makes the step's cells current and selected, within the rows in view.
    void Select(const TCellRange& cells);

    TStringGrid& grid_;
    QUndoStack stack_;
    // The editing session, while a cell editor is open.
    struct TSession {
        TCellRange cell;
        TTableRecord record;
        std::optional<TPrinterTable::TRecording> recording;
    };
    std::unique_ptr<TSession> session_;
};
