// A one-line field of text, as the window's fields and the grid's cell editor are: it holds a
// text of any length, where QLineEdit would cut a long paste at 32767 characters. Otherwise it
// is QLineEdit as it is.
#pragma once

#include <QLineEdit>

class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent = nullptr);
};
