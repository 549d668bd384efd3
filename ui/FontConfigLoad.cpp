#include "ui/FontConfigLoad.h"

#include <system_error>

#if defined(PRINTER_CATALOG_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <cstdlib>
#include <string>

namespace {

// Qt takes the launcher's startup notification out of the environment while it starts
// (DESKTOP_STARTUP_ID on X11, XDG_ACTIVATION_TOKEN on Wayland). glibc's unsetenv moves every
// variable after the removed one a place down, and fontconfig's getenv on the other thread could
// step over one of them while they move (HOME, say, and with it the user's font settings). Last
// in the environment, such a variable is removed without moving any other.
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

}  // namespace

TFontConfigLoad::TFontConfigLoad() {
    PutLast("DESKTOP_STARTUP_ID");
    PutLast("XDG_ACTIVATION_TOKEN");
    try {
        thread_ = std::thread(LoadFontConfig);
    } catch (const std::system_error&) {
        // No thread to spare: Qt's font database sets fontconfig up itself, as without this.
    }
}
#else
TFontConfigLoad::TFontConfigLoad() = default;
#endif

TFontConfigLoad::~TFontConfigLoad() {
    Wait();
}

void TFontConfigLoad::Wait() {
    if (thread_.joinable()) thread_.join();
}
