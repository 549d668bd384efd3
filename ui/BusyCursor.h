// The busy pointer for work that makes the user wait: shown while an object of this class lives,
// when the work is large enough to last longer than a blink. The window has one thread, so the
// pointer is the only sign that it is busy rather than stuck.
#pragma once

#include <QCursor>
#include <QGuiApplication>

class TBusyCursor {
public:
    // Work of at least this many cells (or rows searched, or bytes of text pasted) shows the
    // pointer: about a tenth of a second on a slow machine with its window. Less shows nothing,
    // so that everyday edits do not make the pointer flicker.
    static constexpr qsizetype kLongWork = 100'000;

    explicit TBusyCursor(qsizetype work) : shown_(work >= kLongWork) {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TBusyCursor() {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool shown_;
};
