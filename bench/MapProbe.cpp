// Times a program's start-up as its user sees it: from starting the process to the moment one
// of its windows is mapped and viewable on the X display, polling the window tree every 2 ms.
// Prints the milliseconds, then ends the program.
//   map_probe PROGRAM [ARGUMENTS...]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Whether `window` or a window below it is viewable and belongs to process `pid`.
bool HasMappedWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t pidAtom,
                     pid_t pid, int depth) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        const xcb_window_t child = children[i];
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, child), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable) continue;
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, child, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        if (property != nullptr && xcb_get_property_value_length(property) == 4) {
            std::uint32_t owner = 0;
            std::memcpy(&owner, xcb_get_property_value(property), 4);
            found = owner == static_cast<std::uint32_t>(pid);
        }
        std::free(property);
        // A window manager puts the program's window inside a frame of its own.
        if (!found && depth < 3)
            found = HasMappedWindow(connection, child, pidAtom, pid, depth + 1);
    }
    std::free(tree);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "map_probe: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = Atom(connection, "_NET_WM_PID");

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror("map_probe: posix_spawn");
        return 2;
    }
    int status = 0;
    bool mapped = false;
    while (!mapped) {
        mapped = HasMappedWindow(connection, root, pidAtom, pid, 0);
        if (!mapped) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "map_probe: %s ended without a window\n", argv[1]);
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f\n", ms);
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    xcb_disconnect(connection);
    return 0;
}
