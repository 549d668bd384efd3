// How a cell of TStringGrid looks and is edited: its text on one line within its lines, and a
// one-line editor that commits every change to the cell at once. Esc keeps the editor as it is
// (there is nothing to undo) and Enter closes it; Tab is the grid's. A block of cells pasted
// into an editor just opened, its text unchanged and all selected, is the grid's too: the
// editor closes and the grid's clipboard pastes the block, read once for both.
#pragma once

#include <QStyledItemDelegate>

class QLineEdit;
class TGridClipboard;

class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `clipboard`, the grid's, reads what Ctrl+V pastes and pastes the blocks.
    TGridCellDelegate(TGridClipboard& clipboard, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Hands the editor that sent the change to the view, which writes it through setModelData.
    void CommitEdit();
    // Ctrl+V in an editor just opened: the clipboard read once, a block closes the editor and
    // goes to the grid's clipboard, a text for one line goes into the editor.
    void PasteIntoJustOpened(QLineEdit& editor);

    TGridClipboard& clipboard_;
};
