// A panel that groups controls: a raised bevel one pixel wide around its children, which it
// clips. A screen reader hears it as a grouping of the controls inside it.
#pragma once

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);
};
