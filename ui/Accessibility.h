// What a screen reader is told of the window's own widget classes, which Qt's accessibility
// knows nothing of: the main window is a window, a panel is a grouping, and the result list is
// static text whose name is its whole text, as Qt tells of a QLabel, with a text interface that
// gives it line by line where it is drawn (which Qt 6.4 gives no QLabel); the error box is an alert
// and its message static text; the announcer is a notification whose one label holds what it
// announces.
#pragma once

// Registers the interfaces with Qt's accessibility; once per process, before the first window.
void InstallAccessibility();
