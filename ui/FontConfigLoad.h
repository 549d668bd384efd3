// Fontconfig's set-up (its configuration files parsed, its font caches read: about 5 ms of the
// start-up on a desktop with 47 configuration files and 128 fonts) on a thread of its own, made
// before the application object, so that it runs while Qt connects to the window system instead
// of after, when the form's first font sends Qt's font database to fontconfig. It does only
// what that database would do first itself: fontconfig keeps one configuration for the process,
// which Qt's own FcInit then finds made. It loads no font and changes nothing Qt chooses. Where
// Qt may start on Wayland, whose GTK theme changes the environment meanwhile, and where Qt draws
// text without fontconfig (Windows), it does nothing.
#pragma once

#include <thread>

class TFontConfigLoad {
public:
    // Starts the set-up, unless the program may start on Wayland (the command line `argv` given
    // to the application object, the environment) or can't start a thread; Qt then does it
    // later itself.
    TFontConfigLoad(int argc, char** argv);
    ~TFontConfigLoad();
    TFontConfigLoad(const TFontConfigLoad&) = delete;
    TFontConfigLoad& operator=(const TFontConfigLoad&) = delete;

    // Returns once the set-up is done. Called before the first font is needed, so that Qt
    // doesn't set fontconfig up a second time beside the thread.
    void Wait();

private:
    std::thread thread_;
};
