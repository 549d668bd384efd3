// The grid of texts on the main window: it shows the printer table that its model holds, row 0
// as a fixed header, with an editor for the data cells. What it does on top of Qt's table view:
// - sections as wide and high as the table's cells, with the grid lines drawn inside them;
// - keys and the mouse as in a grid of cells: Tab moves along the rows, a press on the current
//   cell opens its editor, Shift stretches the selection, a drag selects nothing;
// - scrolling by whole rows and columns, the top row never cut under the header;
// - the current cell kept in place as rows come and go, and shown where a search failed;
// - the clipboard keys (TGridClipboard), its context menu and a cut-off cell's tool tip.
// It holds no texts of its own: they live in the table, and what the catalogue operations
// change there shows at once. Every change it makes to the table is a step of its history.
#pragma once

#include <QTableView>
#include <optional>

#include "catalog/PrinterTable.h"

class QAction;
class QMenu;
class TGridClipboard;
class TPrinterTableModel;
class TTableHistory;

class TStringGrid : public QTableView {
    Q_OBJECT

public:
    explicit TStringGrid(QWidget* parent = nullptr);
    using QTableView::edit;

    // The printer table, held by the grid's model, a child of the grid.
    TPrinterTable& Table();
    const TPrinterTable& Table() const;
    // The model, which numbers the table's rows for the view (TableRow, ModelRow).
    const TPrinterTableModel& Model() const { return *model_; }

    // Ctrl+C, Ctrl+X, Ctrl+V, Delete and Ctrl+A outside the cell editor.
    TGridClipboard& Clipboard() { return *clipboard_; }
    // Undo and redo, which the window's Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y reach outside the cell
    // editor and the fields.
    TTableHistory& History() { return *history_; }

    // The catalogue's operations on the table, each one step of the history.
    void AddRow();
    void DeleteRow();
    void FillTable();
    // An empty row above the current one (Ctrl++), and the removal of the selection's rows
    // (Ctrl+−), which leaves at least one data row: with every row selected it does nothing.
    void InsertRow();
    void DeleteRows();
    bool CanDeleteRows() const;

    // Makes the top left of `cells` (numbered as the table numbers them) current, selects
    // them and scrolls the current cell into view.
    void SelectCells(const TCellRange& cells);

    // The context menu (a right click, the Menu key); its actions, in the menu's order. Made when
    // it is first asked for: the window's first frame doesn't need it.
    QMenu& ContextMenu();

    // Makes the data cell (col, row), numbered as the table numbers it, the current cell and
    // scrolls it into view; the cell a failed search stopped at.
    void ShowCell(int col, int row);

signals:
    // ShowCell has made (col, row) current.
    void CellShown(int col, int row);
    // InsertRow has put an empty row there, DeleteRows has removed those rows; numbered as the
    // table numbers them, the whole width of the table.
    void RowInserted(const TCellRange& row);
    void RowsDeleted(const TCellRange& rows);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab and Shift+Tab, from the grid or from its editor, all end here as MoveNext and
    // MovePrevious (QWidget takes Tab with Shift for Shift+Tab on its way to focusNextPrevChild);
    // with Ctrl or Alt they stay where they are.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void CreateContextMenu();
    // Greys out what can't act now.
    void UpdateContextMenu();
    // Closes an open cell editor as a move of the focus does, its text in the cell.
    void CloseEditor();
    // The rows of the selection, or the current cell's row.
    TCellRange SelectedRows() const;
    void ApplyColWidths(int first, int last);
    void LeaveRowsAboutToGo(int first, int last);
    void KeepCurrentCell();
    void KeepWholeCells();
    // Shift with a navigation key: the current cell moves, and the selection stretches from
    // SelectionAnchor() to it. False where there is no cell to move to.
    bool StretchSelection(const QKeyEvent& event);
    // The move a navigation key asks of the view, as QAbstractItemView maps it; none for another
    // key.
    static std::optional<CursorAction> NavigationMove(int key);
    QModelIndex SelectionAnchor() const;

    TPrinterTableModel* model_;
    TGridClipboard* clipboard_;
    TTableHistory* history_;
    QMenu* menu_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* cut_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* insertRow_ = nullptr;
    QAction* deleteRows_ = nullptr;
    // The column of the current cell while its row is being removed.
    int columnOfRemovedCurrent_ = -1;
};
