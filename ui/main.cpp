// The program's entry: initialise the application, then run the main window until it closes.
#include <QLibraryInfo>
#include <QVersionNumber>
#include <cstdio>
#include <cstdlib>

#include "ui/Application.h"
#include "ui/FontConfigLoad.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    // Fontconfig sets itself up while the application object connects to the window system.
    TFontConfigLoad fontConfig(argc, argv);
    TApplication application(argc, argv);
    fontConfig.Wait();
    const int exitCode = RunProgram(application);
    // Qt 6.4's Wayland client (Debian 12's 6.4.2) was seen, now and then, not to let the
    // program end after its window closed: its event thread waited for a reader that never
    // came, and the application's destructor waited for that thread. So on that Qt line, on
    // Wayland, the program leaves without the teardown. By now the window and the catalogue
    // are gone, and a compositor cleans up after a client that leaves.
    if (QGuiApplication::platformName() == u"wayland" &&
        QLibraryInfo::version() < QVersionNumber(6, 5)) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
