// The grid of texts on the main window: it shows the printer table that its model holds, row 0
// as a fixed header, with an editor for the data cells. It only routes keys and the mouse; the
// texts live in the table, and what the catalogue operations change there shows at once.
#pragma once

#include <QTableView>

class TGridClipboard;
class TPrinterTable;
class TPrinterTableModel;

class TStringGrid : public QTableView {
    Q_OBJECT

public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // The printer table, held by the grid's model, a child of the grid.
    TPrinterTable& Table();
    const TPrinterTable& Table() const;

    // Ctrl+C, Ctrl+X, Ctrl+V, Delete and Ctrl+A outside the cell editor.
    TGridClipboard& Clipboard() { return *clipboard_; }

    // Makes the data cell (col, row), numbered as the table numbers it, the current cell and
    // scrolls it into view; the cell a failed search stopped at.
    void ShowCell(int col, int row);

signals:
    // ShowCell has made (col, row) current.
    void CellShown(int col, int row);

protected:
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
    void ApplyColWidths(int first, int last);
    void LeaveRowsAboutToGo(int first, int last);
    void KeepCurrentCell();
    void KeepWholeCells();

    TPrinterTableModel* model_;
    TGridClipboard* clipboard_;
    // The column of the current cell while its row is being removed.
    int columnOfRemovedCurrent_ = -1;
};
