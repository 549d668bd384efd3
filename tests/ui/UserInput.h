// What a user's hands do, sent where they would go: keys and typing to the widget with the
// focus, clicks to the widget under the pointer. Each returns once the program has handled it,
// as the message loop would before the user's next action: what a handler queued has run, and
// an error box that it raised has come up (a test closes it with TErrorBoxWatcher).
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "ui/Application.h"

inline void Settle() {
    QCoreApplication::processEvents();
    // A box that never comes shows in what the test then reads of the boxes.
    if (const TApplication* app = Application())
        static_cast<void>(QTest::qWaitFor([app] { return !app->ErrorBoxPending(); }));
}

inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    Settle();
}

// Character by character, any script: QTest's own typing knows only ASCII.
inline void Type(const QString& text) {
    for (const QChar ch : text) {
        const int key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        Settle();
    }
}

// Copies `text` to the clipboard and pastes it with Ctrl+V where the focus is.
inline void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    Press(Qt::Key_V, Qt::ControlModifier);
}

inline void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    Settle();
}

inline void TypeInto(QLineEdit* edit, const QString& text) {
    Click(edit);
    Type(text);
}
