"""The built program on Wayland, natively: weston's headless backend, driven through the
accessibility bus (that backend has no input devices), then weston as a window of Xvfb, driven
with real keys and clicks. What the program says to the compositor is read from its protocol
trace (WAYLAND_DEBUG=1), and weston-screenshooter photographs the screen.
Usage: wayland_test.py path/to/printer-catalog headless|x11 (one compositor a run: a process
keeps the accessibility bus that it first connected to)."""

import os
import re
import sys

import desktop
from desktop import BOX_TITLE, CHEAP_LASER_PRINTERS, MAIN_TITLE


class Trace:
    """The program's Wayland requests, from its WAYLAND_DEBUG output."""

    def __init__(self, session):
        self.session = session

    def requests(self, pattern):
        return [match for line in self.session.program_output().splitlines()
                if " -> " in line and (match := re.search(pattern, line))]

    def events(self, pattern):
        """How many of the compositor's events to the program match `pattern`."""
        return sum(1 for line in self.session.program_output().splitlines()
                   if " -> " not in line and re.search(pattern, line))

    def toplevel(self, title, timeout=15):
        """The id of the xdg_toplevel that got `title`, once it has."""
        pattern = r"xdg_toplevel@(\d+)\.set_title\(\"" + re.escape(title) + r"\"\)"
        found = desktop.wait_for(f"an xdg_toplevel titled «{title}»",
                                 lambda: self.requests(pattern), timeout)
        return found[-1].group(1)

    def parent_of(self, toplevel):
        found = self.requests(rf"xdg_toplevel@{toplevel}\.set_parent\((\S+)\)")
        return found[-1].group(1) if found else None

    def destroyed(self, toplevel):
        return bool(self.requests(rf"xdg_toplevel@{toplevel}\.destroy\(\)"))


def warnings(session):
    """What the program wrote besides its protocol trace: Qt's warnings among it."""
    return [line for line in session.program_output().splitlines()
            if line and not line.startswith("[")]


def start(session, executable):
    """Starts the program on Wayland with its protocol trace and waits for its window: returns
    the program, the trace, the window's xdg_toplevel and the window as AT-SPI shows it."""
    session.start_buses()
    program = session.start_program(executable, {"WAYLAND_DEBUG": "1"})
    session.use_accessibility_bus()
    import accessible as a11y
    trace = Trace(session)
    return program, trace, trace.toplevel(MAIN_TITLE), a11y.window(MAIN_TITLE)


def headless(executable):
    with desktop.Session("wayland-headless") as session:
        session.start_weston("headless")
        program, trace, main_toplevel, window = start(session, executable)
        import accessible as a11y

        def button(name):
            return a11y.find(window, ["push button"], name)

        def field(name):
            return a11y.find(window, ["text", "entry"], name)

        # The typical use, pressed and typed through the accessibility bus.
        a11y.press(button("Заполнить таблицу"))
        for _ in range(3):
            a11y.press(button("Добавить строку"))
        field("тип:").queryEditableText().setTextContents("Лазерный")
        field("цена:").queryEditableText().setTextContents("6000")
        a11y.press(button("Найти"))
        label5 = a11y.find(window, ["label", "static"],
                        desktop.read_aloud(CHEAP_LASER_PRINTERS))
        screenshot(session, "found")

        # A failed search: the error box is a toplevel of its own, attached to the window.
        field("цена:").queryEditableText().setTextContents("много")
        a11y.press(button("Найти"))
        box_toplevel = trace.toplevel(BOX_TITLE)
        assert box_toplevel != main_toplevel
        assert trace.parent_of(box_toplevel) == f"xdg_toplevel@{main_toplevel}", \
            f"the error box is attached to the main window: {trace.parent_of(box_toplevel)}"
        alert = a11y.window(BOX_TITLE, roles=("alert",))
        messages = a11y.messages(alert)
        assert "'много' is not a valid integer value." in messages, messages
        assert a11y.shown_text(label5) == "", "the list stays empty"
        screenshot(session, "error-box")
        a11y.press(a11y.find(alert, ["push button"], "OK"))
        desktop.wait_for("the error box to close", lambda: trace.destroyed(box_toplevel))
        assert not trace.destroyed(main_toplevel)
        assert program.poll() is None, "the program goes on after the error box"
        assert warnings(session) == [], "\n".join(warnings(session))


def screenshot(session, name):
    """weston-screenshooter's picture of the whole output, kept under `name`."""
    before = set(os.listdir(session.dir))
    session.run(["weston-screenshooter"], cwd=session.dir, capture_output=True)
    taken = [file for file in set(os.listdir(session.dir)) - before if file.endswith(".png")]
    assert len(taken) == 1, f"weston-screenshooter wrote {taken}"
    path = os.path.join(session.dir, name + ".png")
    os.rename(os.path.join(session.dir, taken[0]), path)
    assert os.path.getsize(path) > 1000, "an empty screenshot"
    return path


def on_x11_backend(executable):
    """weston as a window of Xvfb, with the X server's keyboard and pointer as its seat."""
    with desktop.Session("wayland-x11") as session:
        # weston's window at the top left of a larger screen: the pointer starts outside it, so
        # that its first move in is an entry (weston hands out the pointer only after one).
        session.start_xvfb("1280x1024")
        session.run(["xdotool", "mousemove", "1200", "1000"])
        session.start_weston("x11")
        # DISPLAY is set as well: with both, Qt takes Wayland.
        program, trace, main_toplevel, window = start(session, executable)
        import accessible as a11y
        search = a11y.find(window, ["push button"], "Найти")

        # Where the window is: the compositor places it, the client is never told. On the
        # black desktop it is the one large bright area; its size less the decoration's is the
        # size of the window's content, which AT-SPI's coordinates (relative to it) start at.
        def window_area():
            _, picture = session.screenshot("window")
            return picture.bright_area()

        left, top, right, bottom = desktop.wait_for("the window on the screen", window_area)
        _, _, content_width, content_height = a11y.extents(window)
        border = (right - left + 1 - content_width) // 2
        content_x = left + border
        content_y = bottom + 1 - border - content_height
        assert 0 <= border <= 10 and content_y > top, (left, top, right, bottom, content_width,
                                                       content_height)

        # Each step waits until the program has had its pointer events: weston hands a click
        # only to the surface that the pointer has entered or moved over.
        def click(x, y):
            moves = trace.events(r"wl_pointer@\d+\.(enter|motion)\(")
            session.run(["xdotool", "mousemove", str(x), str(y)])
            desktop.wait_for("the pointer over the window", lambda: trace.events(
                r"wl_pointer@\d+\.(enter|motion)\(") > moves, timeout=5)
            buttons = trace.events(r"wl_pointer@\d+\.button\(")
            session.run(["xdotool", "click", "1"])
            desktop.wait_for("the press and the release in the window", lambda: trace.events(
                r"wl_pointer@\d+\.button\(") >= buttons + 2, timeout=5)

        x, y = a11y.centre(search)
        click(content_x + x, content_y + y)  # the price is empty: the search fails
        box_toplevel = trace.toplevel(BOX_TITLE)
        assert trace.parent_of(box_toplevel) == f"xdg_toplevel@{main_toplevel}"
        alert = a11y.window(BOX_TITLE, roles=("alert",))
        desktop.wait_for("the error box to have the keyboard",
                         lambda: a11y.pyatspi.STATE_ACTIVE in a11y.states(alert))
        session.screenshot("error-box")
        session.run(["xdotool", "key", "Return"])
        desktop.wait_for("Enter to close the error box", lambda: trace.destroyed(box_toplevel))
        desktop.wait_for("the main window to have the keyboard again",
                         lambda: a11y.pyatspi.STATE_ACTIVE in a11y.states(window))
        desktop.wait_for("the focus back on «Найти»", lambda: a11y.is_focused(search))

        # The close button of the window's decoration (drawn by Qt, at its top right corner).
        _, picture = session.screenshot("before-close")
        close_x, close_y = picture.dark_centre(right - 28, top, 24, content_y - top)
        click(close_x, close_y)
        desktop.expect_exit_on_close(program)
        assert trace.destroyed(main_toplevel)
        assert warnings(session) == [], "\n".join(warnings(session))


def main(executable, backend):
    desktop.need("weston", "weston-screenshooter", "Xvfb", "xdotool", "convert", "dbus-daemon",
                 "dbus-send", "/usr/libexec/at-spi-bus-launcher")
    if backend == "headless":
        headless(executable)
        print("ok: headless: the window and the error box as toplevels, the box attached")
    else:
        on_x11_backend(executable)
        print("ok: weston on X: Enter closes the error box, the focus returns, the window closes")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
