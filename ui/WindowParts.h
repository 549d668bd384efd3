// The parts of a window that F6 and Shift+F6 move between, as desktop programs move between
// their panes: each part is a few widgets, and entering it gives the focus to its entry. It knows
// no window: the window names its parts and moves the focus itself.
#pragma once

#include <QList>
#include <vector>

class QWidget;

struct TWindowPart {
    // The widgets of the part; their children belong to it too.
    QList<QWidget*> members;
    // Where the focus goes when the part is entered.
    QWidget* entry = nullptr;
};

// The entry of the part after the one that holds `focus` (before it when `forward` is false),
// from the last part back to the first. With the focus in no part, the first part (the last
// one going backwards). Null when there are no parts.
QWidget* NextPartEntry(const std::vector<TWindowPart>& parts, const QWidget* focus, bool forward);
