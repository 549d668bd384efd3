// A one-line field of text, as the window's fields and the grid's cell editor are: it holds a
// text of any length, where QLineEdit would cut a long paste at 32767 characters. Ctrl+V (and
// the platform's other paste keys) inserts the clipboard's text as read by the grid's clipboard
// (TGridClipboard::LineText), so that another program's text larger than a paste may keep is
// refused with the error box before it is read whole (on X11, and on Wayland from Qt 6.5). It
// is inserted as QLineEdit inserts it (maxLength, the selection replaced, undo), except that a
// paste right after typing, the cursor not moved in between, is undone together with that
// typing. The context menu's «Вставить», the middle click's primary selection and KDE's
// Ctrl+Shift+Insert stay QLineEdit's own, which reads the clipboard whole through Qt.
// Otherwise it is QLineEdit as it is.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
