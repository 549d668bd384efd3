#include "ui/StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/GridCellDelegate.h"
#include "ui/GridHeader.h"
#include "ui/GridRowHeader.h"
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

bool IsTabKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

// X11 sends Shift+Tab as Backtab; synthetic events may send Tab with Shift.
bool IsBackwardTab(const QKeyEvent* event) {
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<TPrinterTableModel>(table_)) {
    setHorizontalHeader(new TGridHeader(this));
    setVerticalHeader(new TGridRowHeader(this));
    setItemDelegate(new TGridCellDelegate(this));

    // The table's widths and heights are those of the cells; the view draws each grid line inside
    // its section, so a section is one line wider than its cell.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setDefaultSectionSize(table_.DefaultRowHeight() + table_.GridLineWidth());

    QHeaderView* columns = horizontalHeader();
    columns->setDefaultSectionSize(table_.DefaultColWidth() + table_.GridLineWidth());
    columns->setFixedHeight(table_.DefaultRowHeight() + table_.GridLineWidth());

    setModel(model_.get());
    for (int column = 0; column < table_.ColCount(); ++column)
        ApplyColWidth(column, table_.ColWidth(column));
    connect(model_.get(), &TPrinterTableModel::ColumnWidthChanged, this,
            &TStringGrid::ApplyColWidth);
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this, &TStringGrid::KeepCurrentCell);

    setShowGrid(true);
    // A cell shows its text on one line, cut off at its edge.
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);

    KeepCurrentCell();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::ApplyColWidth(int column, int width) {
    horizontalHeader()->resizeSection(column, width + table_.GridLineWidth());
}

// The first data cell becomes current whenever the table has data rows and nothing is current.
void TStringGrid::KeepCurrentCell() {
    if (!currentIndex().isValid() && model_->rowCount() > 0) setCurrentIndex(model_->index(0, 0));
}

bool TStringGrid::event(QEvent* event) {
    // Ctrl+Tab would move the cell in QAbstractItemView; here it does nothing.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTabKey(key) && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            key->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

bool TStringGrid::focusNextPrevChild(bool next) {
    // A grid being hidden hands the focus on as any widget does.
    if (!isVisible()) return QTableView::focusNextPrevChild(next);
    // So does a cell editor that is hidden while it has the focus, as when its row is removed:
    // that is no Tab, and the focus stays in the grid.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && !focus->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    MoveByTab(next);
    return true;
}

void TStringGrid::MoveByTab(bool forward) {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    if (rows <= 0) return;
    QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    if (forward) {
        if (++column == columns) {
            column = 0;
            if (++row == rows) row = 0;
        }
    } else {
        if (--column < 0) {
            column = columns - 1;
            if (--row < 0) row = rows - 1;
        }
    }
    setCurrentIndex(model_->index(row, column));
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab normally arrives through focusNextPrevChild; QAbstractItemView's own move by
            // Tab would ignore Shift.
            if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
                MoveByTab(!IsBackwardTab(event));
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            // Open the editor. With the editor open, F2 reaches the grid from it and does nothing.
            if (state() != EditingState) edit(currentIndex());
            event->accept();
            return;
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_Backspace:
            // Opens the editor with all its text selected and passes the key on, which clears it.
            edit(currentIndex(), AnyKeyPressed, event);
            event->accept();
            return;
        default:
            break;
    }
    if (IsNavigationKey(event->key())) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        edit(currentIndex(), AnyKeyPressed, event);
        event->accept();
        return;
    }
    event->ignore();
}

void TStringGrid::PressCell(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (index == currentIndex()) {
        edit(index);
        return;
    }
    setCurrentIndex(index);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    PressCell(event);
}

// The second press of a double click is one more press: on the cell just made current it opens
// the editor.
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    PressCell(event);
}

// Dragging selects nothing while cells can be edited.
void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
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

void TStringGrid::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    // QTableView's override lists every selected index for accessibility, millions of them when
    // the selection spans the table; the repaint is all the grid needs.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): QTableView's version is skipped on purpose.
    QAbstractItemView::selectionChanged(selected, deselected);
}
