#include "ui/Edit.h"

#include <QKeyEvent>
#include <limits>

#include "ui/Application.h"
#include "ui/GridClipboard.h"

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Shift+Insert, where the KDE keys have it, pastes the primary selection: Qt's.
    const bool selectionKeys = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    if (isReadOnly() || !event->matches(QKeySequence::Paste) || selectionKeys) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    TApplication::Guard([this] {
        const QString text = TGridClipboard::LineText();
        // As QLineEdit's own paste: an empty clipboard still replaces a selection.
        if (!text.isEmpty() || hasSelectedText()) insert(text);
    });
    event->accept();
}
