// A push button as the main window's buttons behave: a click, or the space bar or Enter while
// it has the focus, fires it. It is never a default button, so Enter typed elsewhere leaves it.
#pragma once

#include <QPushButton>

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
