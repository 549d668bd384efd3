#include "ui/GridCellDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <limits>

#include "ui/VisiblePrefix.h"

TGridCellDelegate::TGridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // QLineEdit cuts text at 32767 characters by default; a cell holds any length.
    editor->setMaxLength(std::numeric_limits<int>::max());
    // createEditor is const, but the delegate that emits commitData is the same object.
    auto* self = const_cast<TGridCellDelegate*>(this);
    connect(editor, &QLineEdit::textEdited, self,
            [self, editor] { emit self->commitData(editor); });
    return editor;
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    if (!lineEdit) return;
    // Each typed change comes back from the table as dataChanged; setting the same text again
    // would throw the cursor to the end.
    const QString text = index.data(Qt::EditRole).toString();
    if (lineEdit->text() != text) lineEdit->setText(text);
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    auto* lineEdit = qobject_cast<QLineEdit*>(editor);
    if (!lineEdit) return;
    // An editor opened and closed without a change writes nothing: a cell whose bytes are not
    // UTF-8 shows replacement characters, and writing those back would lose its bytes.
    const QString text = lineEdit->text();
    if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
}

void TGridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A cell may hold megabytes; only what reaches across the cell is laid out.
    option->text.truncate(
        VisiblePrefix(option->text, option->fontMetrics, option->rect.width()).size());
}

bool TGridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Escape:
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // The editor passes Tab on to the grid's focusNextPrevChild.
                return false;
            default:
                break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
