#include "ui/TableHistory.h"

#include <QUndoCommand>
#include <algorithm>
#include <utility>

#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/PrinterTableModel.h"
#include "ui/StringGrid.h"

// One step: what its change overwrote, swapped with the table's cells at each undo and redo.
class TTableHistory::TStep : public QUndoCommand {
public:
    TStep(TTableHistory& history, const QString& name, TTableRecord record, const TCellRange& cells)
        : QUndoCommand(name), history_(history), record_(std::move(record)), cells_(cells) {}

    void undo() override {
        Swap();
        emit history_.Undone(text());
    }

    // The first redo comes from QUndoStack::push, after the change is already done.
    void redo() override {
        if (std::exchange(done_, false)) return;
        Swap();
        emit history_.Redone(text());
    }

private:
    void Swap() {
        TApplication::Guard([&] {
            const TBusyCursor busy(static_cast<qsizetype>(cells_.RowCount()) * cells_.ColCount());
            record_ = record_.Restore(history_.grid_.Table());
        });
        history_.Select(cells_);
    }

    TTableHistory& history_;
    TTableRecord record_;
    TCellRange cells_;
    bool done_ = true;
};

TTableHistory::TTableHistory(TStringGrid& grid) : QObject(&grid), grid_(grid) {
    stack_.setUndoLimit(kSteps);
}

TCellRange TTableHistory::Do(const QString& name, const std::function<TCellRange()>& change) {
    return Run([&](const TCellRange&) { return name; }, change);
}

TCellRange TTableHistory::DoOnCells(const QString& noun,
                                    const std::function<TCellRange()>& change) {
    const int columns = grid_.Table().ColCount();
    return Run([&](const TCellRange& cells) { return CellsName(noun, cells, columns); }, change);
}

TCellRange TTableHistory::Run(const std::function<QString(const TCellRange&)>& name,
                              const std::function<TCellRange()>& change) {
    EditorClosed();
    TTableRecord record;
    TCellRange cells;
    try {
        const TPrinterTable::TRecording recording(grid_.Table(), record);
        cells = change();
    } catch (...) {
        Push(name(cells), std::move(record), cells);
        throw;
    }
    Push(name(cells), std::move(record), cells);
    return cells;
}

void TTableHistory::Push(const QString& name, TTableRecord record, const TCellRange& cells) {
    if (!record.Empty()) stack_.push(new TStep(*this, name, std::move(record), cells));
}

void TTableHistory::EditorOpened(int col, int row) {
    EditorClosed();
    session_ = std::make_unique<TSession>();
    session_->cell = TCellRange{col, row, col, row};
    session_->recording.emplace(grid_.Table(), session_->record);
}

void TTableHistory::EditorClosed() {
    if (!session_) return;
    const std::unique_ptr<TSession> session = std::move(session_);
    session->recording.reset();
    Push(QStringLiteral("ввод в ячейку"), std::move(session->record), session->cell);
}

void TTableHistory::Undo() {
    EditorClosed();
    stack_.undo();
}

void TTableHistory::Redo() {
    EditorClosed();
    stack_.redo();
}

QString TTableHistory::CellsName(const QString& noun, const TCellRange& cells, int columns) {
    if (cells.ColCount() == columns)
        return QStringLiteral("%1 строк: %2").arg(noun).arg(cells.RowCount());
    return QStringLiteral("%1 ячеек: %2")
        .arg(noun)
        .arg(static_cast<qint64>(cells.RowCount()) * cells.ColCount());
}

void TTableHistory::Select(const TCellRange& cells) {
    // The data rows, as the table numbers them.
    const int first = grid_.Model().TableRow(0);
    const int last = grid_.Model().TableRow(grid_.Model().rowCount() - 1);
    if (cells.Empty() || last < first) return;
    TCellRange shown = cells;
    shown.firstRow = std::clamp(shown.firstRow, first, last);
    shown.lastRow = std::clamp(shown.lastRow, shown.firstRow, last);
    grid_.SelectCells(shown);
}
