#include "ui/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/Application.h"
#include "ui/CellToolTip.h"
#include "ui/GridCellDelegate.h"
#include "ui/GridClipboard.h"
#include "ui/GridHeader.h"
#include "ui/PrinterTableModel.h"

namespace {

bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent),
      model_(new TPrinterTableModel(this)),
      clipboard_(new TGridClipboard(*this)) {
    setHorizontalHeader(new TGridHeader(this));
    setItemDelegate(new TGridCellDelegate(this));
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

QModelIndex TStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const bool tab = cursorAction == MoveNext || cursorAction == MovePrevious;
    if (tab && (modifiers & (Qt::ControlModifier | Qt::AltModifier))) return currentIndex();
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TStringGrid::ShowCell(int col, int row) {
    const QModelIndex cell = model_->index(row - Table().FixedRows(), col);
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
        if (state() != EditingState && clipboard_->KeyPress(event)) return;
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
        if (IsNavigationKey(event->key())) {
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

// Only the left button picks a cell; a press on the current cell opens its editor at once.
void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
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

// Shift with a navigation key stretches the selection from its anchor to the new current cell,
// Ctrl or not; every other move leaves only the current cell selected. QAbstractItemView would
// drop the selection on Ctrl+Shift and read the keyboard's state for moves made in code.
QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex&,
                                                                  const QEvent* event) const {
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (IsNavigationKey(key->key()) && (key->modifiers() & Qt::ShiftModifier))
            return QItemSelectionModel::SelectCurrent;
    }
    return QItemSelectionModel::ClearAndSelect;
}
