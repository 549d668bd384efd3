#include "ui/FontConfigLoad.h"

#include <system_error>

#if defined(PRINTER_CATALOG_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Qt's X11 connection takes the launcher's startup notification (DESKTOP_STARTUP_ID) out of the
// environment while it starts. glibc's unsetenv moves every variable after the removed one a
// place down, and fontconfig's getenv on the other thread could step over one of them while they
// move (HOME, say, and with it the user's font settings). Last in the environment, such a
// variable is removed without moving any other.
void PutLast(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return;
    const std::string kept = value;
    unsetenv(name);
    setenv(name, kept.c_str(), 1);
}

void LoadFontConfig() {
    // The application object meanwhile sets the process's locale from the environment, which a
    // reader of it on another thread must not meet; fontconfig reads its files in the "C"
    // locale of this thread, which parses their numbers as any locale does.
    const locale_t own = newlocale(LC_ALL_MASK, "C", nullptr);
    if (own != nullptr) uselocale(own);
    FcInit();
    if (own != nullptr) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own);
    }
}

// The platform the program is asked to start on, as Qt reads it: the last -platform (or
// --platform) of the command line, else QT_QPA_PLATFORM; null when neither names one.
const char* AskedPlatform(int argc, char** argv) {
    const char* platform = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[++i];
    }
    return platform != nullptr ? platform : std::getenv("QT_QPA_PLATFORM");
}

// Whether Qt may choose Wayland for the window: asked for, or a Wayland session. There Qt's GTK
// theme adds variables to the environment while it starts (XCURSOR_SIZE and XCURSOR_THEME), and
// glibc's setenv may move the whole environment elsewhere and free it under a reader on another
// thread. On X11 Qt only removes the startup notification, as PutLast prepares for.
bool MayStartOnWayland(int argc, char** argv) {
    if (const char* platform = AskedPlatform(argc, argv))
        return std::strstr(platform, "wayland") != nullptr;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return std::getenv("WAYLAND_DISPLAY") != nullptr ||
           (session != nullptr && std::strcmp(session, "wayland") == 0);
}

}  // namespace

TFontConfigLoad::TFontConfigLoad(int argc, char** argv) {
    // On Wayland Qt's font database sets fontconfig up itself, as without this.
    if (MayStartOnWayland(argc, argv)) return;
    PutLast("DESKTOP_STARTUP_ID");
    try {
        thread_ = std::thread(LoadFontConfig);
    } catch (const std::system_error&) {
        // No thread to spare: Qt's font database sets fontconfig up itself, as without this.
    }
}
#else
TFontConfigLoad::TFontConfigLoad(int /*argc*/, char** /*argv*/) {}
#endif

TFontConfigLoad::~TFontConfigLoad() {
    Wait();
}

void TFontConfigLoad::Wait() {
    if (thread_.joinable()) thread_.join();
}
