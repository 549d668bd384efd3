// The program's entry: initialise the application, then run the main window until it closes.
#include <cstdio>
#include <cstdlib>

#include "ui/Application.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    const int exitCode = RunProgram(application);
    // Qt 6.4's Wayland client now and then deadlocks while it takes its connection down: its
    // event thread waits in wl_display_read_events for a reader that never comes, and the
    // application's destructor waits for that thread, leaving a process without a window that
    // never ends. By now the window and the catalogue are gone, and a compositor cleans up
    // after a client that leaves, so on Wayland the program leaves without that teardown.
    if (QGuiApplication::platformName() == u"wayland") {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
