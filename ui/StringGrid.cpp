#include "ui/StringGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/CellToolTip.h"
#include "ui/GridCellDelegate.h"
#include "ui/GridClipboard.h"
#include "ui/GridHeader.h"
#include "ui/PrinterTableModel.h"
#include "ui/TableHistory.h"

namespace {

// Ctrl++ and Ctrl+−, as spreadsheets have them: on the main keys (the plus needs Shift on many
// layouts) or on the keypad.
bool IsInsertRowKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers others =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return event.key() == Qt::Key_Plus && others == Qt::ControlModifier;
}

bool IsDeleteRowsKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Minus &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// Qt's own words for the standard commands, as its line edits' menus show them.
QString QtWord(const char* text) {
    return QCoreApplication::translate("QLineEdit", text);
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent),
      model_(new TPrinterTableModel(this)),
      clipboard_(new TGridClipboard(*this)),
      history_(new TTableHistory(*this)) {
    setHorizontalHeader(new TGridHeader(this));
    setItemDelegate(new TGridCellDelegate(*clipboard_, this));
    const TPrinterTable& table = Table();
    setAccessibleName(QStringLiteral("Принтеры"));

    // The table's widths and heights are those of the cells; the view draws each grid line inside
    // its section, so a section is one line wider than its cell.
    QHeaderView* rows = verticalHeader();
    MakeFixedHeader(*rows);
    rows->hide();
    rows->setDefaultSectionSize(table.DefaultRowHeight() + table.GridLineWidth());

    QHeaderView* columns = horizontalHeader();
    columns->setDefaultSectionSize(table.DefaultColWidth() + table.GridLineWidth());
    columns->setFixedHeight(table.DefaultRowHeight() + table.GridLineWidth());

    // Connected ahead of the view's own handlers, so that an editor on a row about to go is
    // closed before the view takes the row away.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                TApplication::Guard([&] { LeaveRowsAboutToGo(first, last); });
            });
    setModel(model_);
    ApplyColWidths(0, table.ColCount() - 1);
    connect(model_, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation != Qt::Horizontal) return;
                TApplication::Guard([&] { ApplyColWidths(first, last); });
            });
    TApplication::Connect(model_, &QAbstractItemModel::rowsInserted, this,
                          &TStringGrid::KeepCurrentCell);
    TApplication::Connect(model_, &QAbstractItemModel::rowsRemoved, this,
                          &TStringGrid::KeepCurrentCell);

    // Lines are drawn by the delegate, one device pixel wide at any scale.
    setShowGrid(false);
    // A cell shows its text on one line, cut off at its edge.
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A double click is a second press on the cell that its first press made current.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    // Like a grid of cells, the view scrolls by whole rows and columns: the top row and the left
    // column in view are never cut.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);

    KeepCurrentCell();
}

QMenu& TStringGrid::ContextMenu() {
    if (menu_ == nullptr) CreateContextMenu();
    return *menu_;
}

void TStringGrid::CreateContextMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("StringGrid1Menu"));
    const auto add = [this](const QString& text, const QKeySequence& keys) {
        QAction* action = menu_->addAction(text);
        // The keys are shown; the grid itself reads them, outside the cell editor only.
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    undo_ = add(QtWord("&Undo"), QKeySequence::Undo);
    redo_ = add(QtWord("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    menu_->addSeparator();
    cut_ = add(QtWord("Cu&t"), QKeySequence::Cut);
    copy_ = add(QtWord("&Copy"), QKeySequence::Copy);
    paste_ = add(QtWord("&Paste"), QKeySequence::Paste);
    delete_ = add(QtWord("Delete"), QKeySequence(Qt::Key_Delete));
    menu_->addSeparator();
    selectAll_ = add(QtWord("Select All"), QKeySequence::SelectAll);
    menu_->addSeparator();
    insertRow_ = add(QStringLiteral("Вставить строку"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    deleteRows_ = add(QStringLiteral("Удалить строки"), QKeySequence(Qt::CTRL | Qt::Key_Minus));

    TApplication::Connect(undo_, &QAction::triggered, history_, &TTableHistory::Undo);
    TApplication::Connect(redo_, &QAction::triggered, history_, &TTableHistory::Redo);
    TApplication::Connect(cut_, &QAction::triggered, clipboard_, &TGridClipboard::Cut);
    TApplication::Connect(copy_, &QAction::triggered, clipboard_, &TGridClipboard::Copy);
    TApplication::Connect(paste_, &QAction::triggered, clipboard_,
                          qOverload<>(&TGridClipboard::Paste));
    TApplication::Connect(delete_, &QAction::triggered, clipboard_, &TGridClipboard::Clear);
    TApplication::Connect(selectAll_, &QAction::triggered, this,
                          static_cast<void (QAbstractItemView::*)()>(&QTableView::selectAll));
    TApplication::Connect(insertRow_, &QAction::triggered, this, &TStringGrid::InsertRow);
    TApplication::Connect(deleteRows_, &QAction::triggered, this, &TStringGrid::DeleteRows);
}

void TStringGrid::UpdateContextMenu() {
    const bool cells = currentIndex().isValid();
    undo_->setEnabled(history_->Stack().canUndo());
    redo_->setEnabled(history_->Stack().canRedo());
    cut_->setEnabled(cells);
    copy_->setEnabled(cells);
    paste_->setEnabled(cells && !QGuiApplication::clipboard()->text().isEmpty());
    delete_->setEnabled(cells);
    selectAll_->setEnabled(cells);
    insertRow_->setEnabled(cells);
    deleteRows_->setEnabled(CanDeleteRows());
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
    TApplication::Guard([&] {
        CloseEditor();
        QPoint at = event->globalPos();
        if (event->reason() == QContextMenuEvent::Mouse) {
            // A right click outside the selection picks its cell, as a left click does; inside
            // it, the menu acts on the whole selection.
            const QModelIndex index = indexAt(viewport()->mapFromGlobal(at));
            if (index.isValid() && !selectionModel()->isSelected(index)) setCurrentIndex(index);
        } else if (currentIndex().isValid()) {
            const QRect cell = visualRect(currentIndex()) & viewport()->rect();
            if (!cell.isEmpty()) at = viewport()->mapToGlobal(cell.center());
        }
        QMenu& menu = ContextMenu();
        UpdateContextMenu();
        menu.popup(at);
        event->accept();
    });
}

void TStringGrid::CloseEditor() {
    const QWidget* focus = QApplication::focusWidget();
    if (state() == EditingState && focus != nullptr && focus != this && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

bool TStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (state() == EditingState || !index.isValid()) return QTableView::edit(index, trigger, event);
    // Before the editor opens: the key that opens it is typed into it at once.
    history_->EditorOpened(index.column(), model_->TableRow(index.row()));
    const bool opened = QTableView::edit(index, trigger, event);
    if (!opened) history_->EditorClosed();
    return opened;
}

void TStringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    TApplication::Guard([&] { history_->EditorClosed(); });
}

namespace {

TCellRange CellAt(int col, int row) {
    return TCellRange{col, row, col, row};
}

}  // namespace

void TStringGrid::AddRow() {
    const int col = std::max(currentIndex().column(), 0);
    history_->Do(QStringLiteral("добавление строки"), [&] {
        ::AddRow(Table());
        return CellAt(col, Table().RowCount() - 1);
    });
}

void TStringGrid::DeleteRow() {
    const int col = std::max(currentIndex().column(), 0);
    history_->Do(QStringLiteral("удаление строки"), [&] {
        const int row = Table().RowCount() - 1;
        ::DeleteRow(Table());
        return CellAt(col, row);
    });
}

void TStringGrid::FillTable() {
    history_->Do(QStringLiteral("заполнение таблицы"), [&] {
        ::FillTable(Table());
        return TCellRange{0, 1, Table().ColCount() - 1, kSampleRowCount};
    });
}

TCellRange TStringGrid::SelectedRows() const {
    const TCellRange cells = clipboard_->Cells();
    if (cells.Empty()) return cells;
    return TCellRange{0, cells.firstRow, Table().ColCount() - 1, cells.lastRow};
}

void TStringGrid::InsertRow() {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    const TCellRange row = CellAt(current.column(), model_->TableRow(current.row()));
    // Every row below moves: about 0.3 s for a million rows.
    const TBusyCursor busy(Table().RowCount());
    SelectCells(history_->Do(QStringLiteral("вставка строки"), [&] {
        Table().InsertRows(row.firstRow, 1);
        return row;
    }));
    emit RowInserted(TCellRange{0, row.firstRow, Table().ColCount() - 1, row.firstRow});
}

bool TStringGrid::CanDeleteRows() const {
    const TCellRange rows = SelectedRows();
    return !rows.Empty() && rows.RowCount() < model_->rowCount();
}

void TStringGrid::DeleteRows() {
    if (!CanDeleteRows()) return;
    const TCellRange rows = SelectedRows();
    const int col = std::max(currentIndex().column(), 0);
    const TBusyCursor busy(Table().RowCount());
    history_->Do(TTableHistory::CellsName(QStringLiteral("удаление"), rows, Table().ColCount()),
                 [&] {
                     Table().RemoveRows(rows.firstRow, rows.RowCount());
                     return rows;
                 });
    const int row = std::min(rows.firstRow, Table().RowCount() - 1);
    SelectCells(CellAt(col, row));
    emit RowsDeleted(rows);
}

void TStringGrid::SelectCells(const TCellRange& cells) {
    const QModelIndex topLeft = model_->index(model_->ModelRow(cells.firstRow), cells.firstCol);
    const QModelIndex bottomRight = model_->index(model_->ModelRow(cells.lastRow), cells.lastCol);
    if (!topLeft.isValid() || !bottomRight.isValid()) return;
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
    scrollTo(topLeft);
}

TPrinterTable& TStringGrid::Table() {
    return model_->Table();
}

const TPrinterTable& TStringGrid::Table() const {
    return model_->Table();
}

// Each section as wide as the model's size hint for it: the column's width with its line.
void TStringGrid::ApplyColWidths(int first, int last) {
    QHeaderView* columns = horizontalHeader();
    for (int column = first; column <= last; ++column) {
        const QSize hint = model_->headerData(column, Qt::Horizontal, Qt::SizeHintRole).toSize();
        if (columns->sectionSize(column) != hint.width())
            columns->resizeSection(column, hint.width());
    }
}

void TStringGrid::LeaveRowsAboutToGo(int first, int last) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.row() < first || current.row() > last) return;
    columnOfRemovedCurrent_ = current.column();
    // An editor on a row that goes is closed as any move of the focus closes it, and the focus
    // stays in the grid.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != this && isAncestorOf(focus)) setFocus(Qt::OtherFocusReason);
}

// The current cell follows the rows: the first data cell when rows come to an empty grid, the
// same column of the new last row when its row was removed; either way it is shown as current.
void TStringGrid::KeepCurrentCell() {
    const int rows = model_->rowCount();
    const int column = columnOfRemovedCurrent_;
    columnOfRemovedCurrent_ = -1;
    if (rows <= 0) return;
    if (column >= 0) {
        setCurrentIndex(model_->index(rows - 1, column));
    } else if (!currentIndex().isValid()) {
        setCurrentIndex(model_->index(0, 0));
    }
}

std::optional<QAbstractItemView::CursorAction> TStringGrid::NavigationMove(int key) {
    switch (key) {
        case Qt::Key_Up:
            return MoveUp;
        case Qt::Key_Down:
            return MoveDown;
        case Qt::Key_Left:
            return MoveLeft;
        case Qt::Key_Right:
            return MoveRight;
        case Qt::Key_Home:
            return MoveHome;
        case Qt::Key_End:
            return MoveEnd;
        case Qt::Key_PageUp:
            return MovePageUp;
        case Qt::Key_PageDown:
            return MovePageDown;
        default:
            return std::nullopt;
    }
}

QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const bool tab = cursorAction == MoveNext || cursorAction == MovePrevious;
    if (tab && (modifiers & (Qt::ControlModifier | Qt::AltModifier))) return currentIndex();
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TStringGrid::ShowCell(int col, int row) {
    const QModelIndex cell = model_->index(model_->ModelRow(row), col);
    if (!cell.isValid()) return;
    setCurrentIndex(cell);
    scrollTo(cell);
    emit CellShown(col, row);
}

bool TStringGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        TApplication::Guard([&] { ShowCellToolTip(*this, *static_cast<QHelpEvent*>(event)); });
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    // Called by Qt: whatever the keys' handling throws stops here (see TApplication::Guard).
    TApplication::Guard([&] {
        if (state() != EditingState) {
            if (IsInsertRowKey(*event)) {
                event->accept();
                InsertRow();
                return;
            }
            if (IsDeleteRowsKey(*event)) {
                event->accept();
                DeleteRows();
                return;
            }
            if (clipboard_->KeyPress(event)) return;
        }
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        switch (event->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                QTableView::keyPressEvent(event);
                // Tab never leaves the table, not even where it does not move.
                event->accept();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F2:
                // Open the editor. With the editor open, F2 reaches the grid from it and does
                // nothing.
                if (state() != EditingState) edit(currentIndex());
                event->accept();
                return;
            case Qt::Key_Escape:
                event->accept();
                return;
            case Qt::Key_Backspace:
                // Opens the editor with all its text selected and passes the key on, which clears
                // it.
                edit(currentIndex(), AnyKeyPressed, event);
                event->accept();
                return;
            default:
                break;
        }
        if (NavigationMove(event->key())) {
            if ((modifiers & Qt::ShiftModifier) && StretchSelection(*event)) {
                event->accept();
                return;
            }
            QTableView::keyPressEvent(event);
            // Without Shift, a key that finds no cell to move to (Down on the last row) still
            // leaves only the current cell selected, as every other move does.
            if (!(modifiers & Qt::ShiftModifier) && currentIndex().isValid())
                selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
            return;
        }
        // The first character whole: one beyond the Basic Multilingual Plane comes as two halves.
        const QString text = event->text();
        if (!text.isEmpty() && QChar::isPrint(text.toUcs4().front()) &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            edit(currentIndex(), AnyKeyPressed, event);
            event->accept();
            return;
        }
        event->ignore();
    });
}

// The view scrolls by whole rows and columns. Scrolled to its end, it would align the last row
// with its lower edge and so cut the top row under the header; here the top row stays whole and
// the space after the last row stays empty, as in a grid of cells. The last column is aligned
// with the right edge: there the first column in view may be cut, rather than leave a blank
// strip as wide as the columns scrolled out of view.
void TStringGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    KeepWholeCells();
}

// Laid out again after a change of rows, widths or size, the view keeps its scroll bars' values
// where they fit, and its offsets must follow them.
void TStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    KeepWholeCells();
}

void TStringGrid::KeepWholeCells() {
    QHeaderView* rows = verticalHeader();
    QHeaderView* columns = horizontalHeader();
    const int rowOffset = rows->offset();
    const int columnOffset = columns->offset();
    rows->setOffsetToSectionPosition(verticalScrollBar()->value());
    const QScrollBar* across = horizontalScrollBar();
    if (across->maximum() > 0 && across->value() == across->maximum()) {
        columns->setOffsetToLastSection();
    } else {
        columns->setOffsetToSectionPosition(across->value());
    }
    if (rows->offset() == rowOffset && columns->offset() == columnOffset) return;
    viewport()->update();
    updateEditorGeometries();
}

// Only the left button picks a cell; a press on the current cell opens its editor at once. Any
// other press goes on to the parent, as a press that a widget does not take.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onCurrent = index.isValid() && index == currentIndex();
    QTableView::mousePressEvent(event);
    if (onCurrent && state() != EditingState) edit(index);
}

// While cells can be edited, dragging with a button held neither selects cells nor moves the
// current one; a move without a button goes to the view for hovering.
void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) QTableView::mouseMoveEvent(event);
}

// Every move that the view makes, by a key, a click or in code, leaves only the new current cell
// selected. QAbstractItemView would drop the selection on Ctrl+Shift and read the keyboard's
// state for moves made in code; Shift moves are the grid's own (StretchSelection).
QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex&,
                                                                  const QEvent*) const {
    return QItemSelectionModel::ClearAndSelect;
}

// Shift with a navigation key stretches the selection from its anchor to the new current cell,
// Ctrl or not. The grid does this itself rather than through QAbstractItemView, whose anchor is
// private and kept differently from one Qt to another: Qt 6.4 (Debian 12) sets it in
// keyPressEvent() and setCurrentIndex(), while Qt 6.8 (Debian 13) sets it in currentChanged(),
// after asking selectionCommand(current, nullptr) whether the move begins a new selection, and
// so no longer when setCurrentIndex() is given the cell already current. Here the anchor follows
// from what Qt's public API shows, the selection and the current cell, the same on either.
bool TStringGrid::StretchSelection(const QKeyEvent& event) {
    const QModelIndex anchor = SelectionAnchor();
    const QModelIndex next = moveCursor(*NavigationMove(event.key()), event.modifiers());
    if (!anchor.isValid() || !next.isValid() || next == currentIndex()) return false;
    // The view scrolls the new current cell into view as the current cell changes.
    selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(anchor, next), QItemSelectionModel::ClearAndSelect);
    return true;
}

// The corner of the selected rectangle opposite the current cell, where the current cell is a
// corner of the one selected rectangle; otherwise the current cell. After Tab, a click, a plain
// arrow or a move in code that is the cell then reached; after Shift moves, the cell they
// started from.
QModelIndex TStringGrid::SelectionAnchor() const {
    const QModelIndex current = currentIndex();
    const QItemSelection selection = selectionModel()->selection();
    if (selection.size() != 1 || !selection.front().contains(current)) return current;
    const QItemSelectionRange& range = selection.front();
    const bool top = current.row() == range.top();
    const bool left = current.column() == range.left();
    if (!(top || current.row() == range.bottom()) || !(left || current.column() == range.right()))
        return current;
    return model_->index(top ? range.bottom() : range.top(), left ? range.right() : range.left());
}
