#include "ui/FontConfigLoad.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> Environment() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    return variables;
}

// Sets `name` to `value`, or removes it for none, and puts back what it was when it goes.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ~TScopedVariable() { Set(old_); }
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_, value->c_str(), 1);
        else
            unsetenv(name_);
    }

    const char* name_;
    std::optional<std::string> old_;
};

struct TPlatformCase {
    const char* name;
    std::optional<std::string> qpaPlatform;
    std::optional<std::string> waylandDisplay;
    std::optional<std::string> sessionType;
    // Whether the set-up runs beside Qt's start: only where Qt starts on X11.
    bool started;
    // The command line after the program's name, whose -platform Qt takes before the variable.
    std::vector<std::string> arguments = {};
};

void PrintTo(const TPlatformCase& platform, std::ostream* out) {
    *out << platform.name;
}

class FontConfigLoadOn : public testing::TestWithParam<TPlatformCase> {};

// Where the set-up starts, the launcher's startup notification, which Qt removes from the
// environment while the thread may read it, is moved to its end with its value, and every other
// variable stays as it was, in its order. Where Qt may start on Wayland nothing is touched. The
// process's locale stays either way.
TEST_P(FontConfigLoadOn, MovesOnlyTheStartupNotificationAndOnlyOnX11) {
    const TPlatformCase& platform = GetParam();
    const TScopedVariable qpa("QT_QPA_PLATFORM", platform.qpaPlatform);
    const TScopedVariable display("WAYLAND_DISPLAY", platform.waylandDisplay);
    const TScopedVariable session("XDG_SESSION_TYPE", platform.sessionType);
    const TScopedVariable startup("DESKTOP_STARTUP_ID", "launcher-1_TIME42");
    const TScopedVariable after("PRINTER_CATALOG_AFTER_IT", "1");
    const std::vector<std::string> before = Environment();
    std::vector<std::string> moved;
    for (const std::string& variable : before) {
        if (variable.rfind("DESKTOP_STARTUP_ID=", 0) != 0) moved.push_back(variable);
    }
    moved.emplace_back("DESKTOP_STARTUP_ID=launcher-1_TIME42");
    const std::string locale = std::setlocale(LC_ALL, nullptr);

    std::string program = "printer-catalog";
    std::vector<char*> argv{program.data()};
    std::vector<std::string> arguments = platform.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    {
        TFontConfigLoad load(static_cast<int>(argv.size()) - 1, argv.data());
        load.Wait();
    }

    EXPECT_EQ(Environment(), platform.started ? moved : before) << platform.name;
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, FontConfigLoadOn,
    testing::Values(
        TPlatformCase{"X11Session", std::nullopt, std::nullopt, "x11", true},
        TPlatformCase{"X11AskedForInAWaylandSession", "xcb", "wayland-0", "wayland", true},
        TPlatformCase{"WaylandDisplay", std::nullopt, "wayland-0", std::nullopt, false},
        TPlatformCase{"WaylandSession", std::nullopt, std::nullopt, "wayland", false},
        TPlatformCase{"WaylandAskedFor", "wayland", std::nullopt, std::nullopt, false},
        TPlatformCase{
            "WaylandOnTheCommandLine", "xcb", std::nullopt, "x11", false, {"-platform", "wayland"}},
        TPlatformCase{"X11OnTheCommandLineInAWaylandSession",
                      std::nullopt,
                      "wayland-0",
                      "wayland",
                      true,
                      {"--platform", "xcb"}},
        TPlatformCase{"TheLastPlatformOfTheCommandLine",
                      std::nullopt,
                      std::nullopt,
                      "x11",
                      false,
                      {"-platform", "xcb", "-platform", "wayland"}}),
    [](const testing::TestParamInfo<TPlatformCase>& info) { return info.param.name; });

// Without a startup notification nothing is added, and the set-up can be waited for twice.
TEST(FontConfigLoad, AddsNothingWhereNoLauncherNotifies) {
    const TScopedVariable qpa("QT_QPA_PLATFORM", "xcb");
    const TScopedVariable startup("DESKTOP_STARTUP_ID", std::nullopt);
    const std::vector<std::string> before = Environment();
    char program[] = "printer-catalog";
    std::array<char*, 2> argv{program, nullptr};
    TFontConfigLoad load(1, argv.data());
    load.Wait();
    load.Wait();
    EXPECT_EQ(Environment(), before);
}

}  // namespace
