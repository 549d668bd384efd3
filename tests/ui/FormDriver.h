// The main window as the program shows it, driven with the keyboard, the mouse and the
// clipboard where a user's hands would go, for tests that read back what the user sees.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <utility>

#include "catalog/PrinterTable.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/StringGrid.h"
#include "ui/Unit1.h"

class TFormDriver {
public:
    // Shows the window and waits until it is active, as it is when the program has started.
    bool Show() {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }

    TPrinterTable& Table() { return form.StringGrid1->Table(); }

    // Keys and typing go where a user's go: to the widget with the focus.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    static void Type(const QString& text) {
        for (const QChar ch : text) {
            const int key = ch.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
    }

    // Copies `text` to the clipboard and pastes it with Ctrl+V where the focus is.
    static void Paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Press(Qt::Key_V, Qt::ControlModifier);
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    void ClickCell(int row, int col) {
        const QModelIndex index = form.StringGrid1->model()->index(row - 1, col);
        QTest::mouseClick(form.StringGrid1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          form.StringGrid1->visualRect(index).center());
    }

    void TypeInto(QLineEdit* edit, const QString& text) {
        Click(edit);
        Type(text);
    }

    // Table row and column of the grid's current cell.
    std::pair<int, int> Current() const {
        const QModelIndex index = form.StringGrid1->currentIndex();
        return {index.row() + 1, index.column()};
    }

    TForm1 form;
};
