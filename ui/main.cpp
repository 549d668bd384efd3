// The program's entry: initialise the application, then run the main window until it closes.
#include <QLibraryInfo>
#include <QVersionNumber>
#include <cstdio>
#include <cstdlib>

#include "ui/Application.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    const int exitCode = RunProgram(application);
    // With Qt 6.4's Wayland client (Debian 12's 6.4.2) the program was seen, now and then, not
    // to end after its window closed: the client's event thread waited in
    // wl_display_read_events for a reader that never came, and the application's destructor
    // waited for that thread. No upstream report matching it was found, and it did not come
    // back in 294 runs on weston 10 with Qt 6.4.2 (12 closed with the close button on weston
    // inside Xvfb, 12 on its headless backend, 270 closed by the program itself, 60 of them on
    // two cores kept busy), so the way round it is kept to the Qt line it was seen with: there,
    // on Wayland, the program leaves without that teardown. By now the window and the
    // catalogue are gone, and a compositor cleans up after a client that leaves.
    if (QGuiApplication::platformName() == u"wayland" &&
        QLibraryInfo::version() < QVersionNumber(6, 5)) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
