#include "ui/GridCellDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <optional>

#include "ui/Application.h"
#include "ui/Edit.h"
#include "ui/GridClipboard.h"
#include "ui/GridLines.h"
#include "ui/VisiblePrefix.h"

TGridCellDelegate::TGridCellDelegate(TGridClipboard& clipboard, QObject* parent)
    : QStyledItemDelegate(parent), clipboard_(clipboard) {}

namespace {

// Whether the editor shows its cell as it opened: nothing typed, and the text (if any) all
// selected, as a press or F2 leave it.
bool JustOpened(const QLineEdit& editor) {
    return !editor.isModified() &&
           (editor.text().isEmpty() || editor.selectedText() == editor.text());
}

}  // namespace

// The view calls each of these, so whatever they throw stops here (see TApplication::Guard).

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    TApplication::Guard([&] {
        QStyleOptionViewItem cell = option;
        cell.rect = CellContent(option.rect);
        QStyledItemDelegate::paint(painter, cell, index);
        if (option.widget != nullptr)
            PaintCellLines(*painter, option.rect, GridLineColor(*option.widget));
    });
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    return TApplication::Guard(static_cast<QWidget*>(nullptr), [&] {
        auto* editor = new TEdit(parent);
        editor->setFrame(false);
        // A screen reader names the editor after its cell's column, as it names the cell.
        editor->setAccessibleName(
            index.model()->headerData(index.column(), Qt::Horizontal).toString());
        // Each change goes to the cell as it is typed, not when the editor closes; the editor's
        // own undo and redo (Ctrl+Z, Ctrl+Y) change its text without an edit, and go too. The text
        // set from the cell (setEditorData) is no change.
        connect(editor, &QLineEdit::textChanged, this, &TGridCellDelegate::CommitEdit);
        return editor;
    });
}

void TGridCellDelegate::CommitEdit() {
    TApplication::Guard([this] {
        if (auto* editor = qobject_cast<QWidget*>(sender())) emit commitData(editor);
    });
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    TApplication::Guard([&] {
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        if (!lineEdit) return;
        // Each typed change comes back from the table as dataChanged; setting the same text
        // again would throw the cursor to the end.
        const QString text = index.data(Qt::EditRole).toString();
        if (lineEdit->text() == text) return;
        // The cell's own text is no change to write back (and the view does not know a new
        // editor yet when it first sets it).
        const QSignalBlocker quiet(lineEdit);
        lineEdit->setText(text);
    });
}

void TGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    TApplication::Guard([&] {
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        if (!lineEdit) return;
        // An editor opened and closed without a change writes nothing: a cell whose bytes are
        // not UTF-8 shows replacement characters, and writing those back would lose its bytes.
        const QString text = lineEdit->text();
        if (text != index.data(Qt::EditRole).toString()) model->setData(index, text, Qt::EditRole);
    });
}

void TGridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    TApplication::Guard([&] {
        QStyleOptionViewItem cell = option;
        cell.rect = CellContent(option.rect);
        QStyledItemDelegate::updateEditorGeometry(editor, cell, index);
    });
}

void TGridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                        const QModelIndex& index) const {
    TApplication::Guard([&] {
        QStyledItemDelegate::initStyleOption(option, index);
        // A cell may hold megabytes; only what reaches across the cell is laid out.
        option->text.truncate(
            VisiblePrefix(option->text, option->fontMetrics, option->rect.width()).size());
    });
}

bool TGridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    return TApplication::Guard(false, [&] {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* lineEdit = qobject_cast<QLineEdit*>(editor);
            if (key->matches(QKeySequence::Paste) && lineEdit && JustOpened(*lineEdit)) {
                PasteIntoJustOpened(*lineEdit);
                return true;
            }
            switch (key->key()) {
                case Qt::Key_Escape:
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    return true;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                    // Not the delegate's move to the next editor: the key goes on to the grid,
                    // which moves the current cell and so closes this editor.
                    return false;
                default:
                    break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    });
}

void TGridCellDelegate::PasteIntoJustOpened(QLineEdit& editor) {
    // Refused (too large, too wide): the error box says so; the editor's text is left alone.
    const std::optional<QByteArray> text = clipboard_.Text();
    if (!text) return;
    if (TGridClipboard::HoldsCells(*text)) {
        emit closeEditor(&editor, QAbstractItemDelegate::NoHint);
        clipboard_.Paste(*text);
        return;
    }
    // As the editor's own paste inserts the clipboard's text, without reading it again.
    if (!text->isEmpty() || editor.hasSelectedText()) editor.insert(QString::fromUtf8(*text));
}
