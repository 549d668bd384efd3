#include "ui/FontConfigLoad.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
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

// The launcher's startup notification, which Qt removes from the environment while the thread
// may read it, is moved to its end with its value; every other variable stays as it was, in its
// order, and so does the process's locale.
TEST(FontConfigLoad, PutsTheStartupNotificationLastAndKeepsTheRest) {
    ASSERT_EQ(setenv("DESKTOP_STARTUP_ID", "launcher-1_TIME42", 1), 0);
    ASSERT_EQ(setenv("XDG_ACTIVATION_TOKEN", "token-7", 1), 0);
    ASSERT_EQ(setenv("PRINTER_CATALOG_AFTER_THEM", "1", 1), 0);
    std::vector<std::string> others;
    for (const std::string& variable : Environment()) {
        if (variable.rfind("DESKTOP_STARTUP_ID=", 0) != 0 &&
            variable.rfind("XDG_ACTIVATION_TOKEN=", 0) != 0)
            others.push_back(variable);
    }
    const std::string locale = std::setlocale(LC_ALL, nullptr);

    {
        TFontConfigLoad load;
        load.Wait();
    }

    std::vector<std::string> expected = others;
    expected.emplace_back("DESKTOP_STARTUP_ID=launcher-1_TIME42");
    expected.emplace_back("XDG_ACTIVATION_TOKEN=token-7");
    EXPECT_EQ(Environment(), expected);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
    unsetenv("DESKTOP_STARTUP_ID");
    unsetenv("XDG_ACTIVATION_TOKEN");
    unsetenv("PRINTER_CATALOG_AFTER_THEM");
}

// Without them in the environment nothing is added, and the loader can be waited for twice.
TEST(FontConfigLoad, AddsNothingWhereNoLauncherNotifies) {
    unsetenv("DESKTOP_STARTUP_ID");
    unsetenv("XDG_ACTIVATION_TOKEN");
    const std::vector<std::string> before = Environment();
    TFontConfigLoad load;
    load.Wait();
    load.Wait();
    EXPECT_EQ(Environment(), before);
}

}  // namespace
