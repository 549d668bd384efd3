"""The built program on a real X server (Xvfb) under a window manager (openbox or kwin_x11),
driven with real input as a user drives it: clicks, Cyrillic typed on a Russian keyboard, Tab,
Enter, Ctrl+C and Ctrl+V through the X clipboard, Ctrl+Z and the table's menu, Alt+F4. AT-SPI tells where the controls are
and what the result list and the error box say; the result list and the error box are also read
from screenshots, as shown. Usage: x11_test.py path/to/printer-catalog [openbox|kwin_x11]"""

import re
import subprocess
import sys
import time

import desktop
from desktop import BOX_TITLE, CHEAP_LASER_PRINTERS, MAIN_TITLE


# The window's frame as designed: its top-left on the screen and its outer size.
DESIGNED_FRAME = (192, 125, 761, 344)

# _MOTIF_WM_HINTS: the functions and decorations that minimise and maximise.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x8, 0x10
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


def main(executable, manager="openbox"):
    desktop.need("Xvfb", manager, "xdotool", "xclip", "setxkbmap", "xprop", "xwininfo",
                 "import", "convert", "dbus-daemon", "dbus-send",
                 "/usr/libexec/at-spi-bus-launcher")
    with desktop.Session("x11-" + manager) as session:
        session.start_xvfb()
        session.start_buses()
        {"openbox": session.start_openbox, "kwin_x11": session.start_kwin}[manager]()
        program = session.start_program(executable)
        session.use_accessibility_bus()
        import accessible as a11y

        # Input reaches the program in the order it is sent, so a step waits only where the
        # next one needs what it did: each waits until `done` holds, if given.
        def act(command, what=None, done=None):
            session.run(command)
            if done is not None:
                desktop.wait_for(what, done, timeout=5)

        def click_at(x, y, what=None, done=None):
            # Not --sync: it waits for a motion that never comes when the pointer is there.
            act(["xdotool", "mousemove", str(x), str(y), "click", "1"], what, done)

        def click(node, what=None, done=None):
            click_at(*a11y.centre(node), what, done)

        def key(*keys, what=None, done=None):
            act(["xdotool", "key", "--delay", "60", *keys], what, done)

        def type_text(text, what=None, done=None):
            act(["xdotool", "type", "--delay", "60", text], what, done)

        main_window = desktop.wait_for("the main window on the screen",
                                       lambda: shown_windows(session, MAIN_TITLE))[0]
        desktop.wait_for("the main window to be active", lambda: active(session, main_window))
        # The first window after the window manager started: once it is framed, the frame
        # stands where the form was designed, as large as designed.
        desktop.wait_for(f"the frame at {DESIGNED_FRAME}",
                         lambda: frame_geometry(session, main_window) == DESIGNED_FRAME,
                         timeout=5)
        window = a11y.window(MAIN_TITLE)
        buttons = {name: a11y.find(window, ["push button"], name)
                   for name in ("Заполнить таблицу", "Добавить строку", "Удалить строку",
                                "Найти")}
        # The two fields, left to right: the type, then the price.
        edit1, edit2 = sorted(a11y.find_all(window, ["text", "entry"]),
                              key=lambda node: a11y.extents(node)[0])
        search_x, search_y, _, search_height = a11y.extents(buttons["Найти"])
        panel = edit1.parent
        panel_x, panel_y, panel_width, panel_height = a11y.extents(panel)
        label5 = a11y.result_list(panel)
        label_x, label_y, _, _ = a11y.extents(label5)
        assert label_y > search_y + search_height, "the result list is under «Найти»"
        result_area = (label_x, label_y, panel_x + panel_width - 1 - label_x,
                       panel_y + panel_height - 1 - label_y)

        def result_lines(name):
            _, picture = session.screenshot(name)
            return picture.ink_lines(*result_area)

        def drawn_result_lines(name, drawn, timeout=5.0):
            """The result list's lines once `drawn` accepts them, else as shown after `timeout`
            seconds: the program paints the list a moment after the click."""
            deadline = time.monotonic() + timeout
            while True:
                lines = result_lines(name)
                if drawn(lines) or time.monotonic() > deadline:
                    return lines
                time.sleep(0.05)

        assert result_lines("start") == [], "the result list starts empty"

        grid = a11y.find(window, ["table"])
        table = grid.queryTable()

        def cell_is_current(row, column):
            return lambda: a11y.is_focused(table.getAccessibleAt(row, column))

        # The typical use: fill, bring rows 3 to 5 into view, search for laser printers up
        # to 6000 roubles.
        click(buttons["Заполнить таблицу"], "the printers in the table",
              lambda: table.getAccessibleAt(0, 0).name == "Принтер HP LaserJet Pro P1102S")
        for _ in range(3):
            click(buttons["Добавить строку"])
        click(edit1, "the focus in the type field", lambda: a11y.is_focused(edit1))
        type_text("Лазерный", "the typed type", lambda: a11y.text(edit1) == "Лазерный")
        click(edit2, "the focus in the price field", lambda: a11y.is_focused(edit2))
        type_text("6000", "the typed price", lambda: a11y.text(edit2) == "6000")
        click(buttons["Найти"])
        lines = drawn_result_lines("found", lambda lines: len(lines) == 4)
        # Rows 1 and 2: each entry a line with its number and name, a line indented by four
        # spaces with maker, speed and price, and an empty line.
        assert len(lines) == 4, f"two entries of two lines each, got the ink bands {lines}"
        (top1, bottom1, left1), (top2, bottom2, left2), (top3, _, left3), (top4, _, left4) = lines
        # Tops of lines that begin alike (1 and 3, 2 and 4) are whole line pitches apart.
        pitch = (top3 - top1) / 3
        assert 10 <= pitch <= 20 and top3 - top1 == 3 * pitch, f"an empty line after each: {lines}"
        assert abs((top2 - top1) - pitch) <= 2 and top4 - top3 == top2 - top1, lines
        assert left1 == left3 <= 2 and left2 > left1 + 8 and left4 > left3 + 8, \
            f"the second line of each entry indented: {lines}"
        desktop.wait_for("the entries of rows 1 and 2 in the result list",
                         lambda: a11y.shown_text(label5) ==
                         desktop.read_aloud(CHEAP_LASER_PRINTERS),
                         timeout=5)

        # A failed search: a word in row 1's price cell, reached with Tab from its first cell.
        header = {node.name: node for node in a11y.find_all(grid, ["table column header"])}
        name_x, header_y, name_width, header_height = a11y.extents(header["наименование"])
        click_point = (name_x + name_width // 2, header_y + header_height + 12)
        click_at(*click_point, "row 1's first cell current", cell_is_current(0, 0))
        key("Tab", "Tab", "Tab", "Tab", what="row 1's price current", done=cell_is_current(0, 4))
        type_text("много")
        key("Return", what="the word in the price cell",
            done=lambda: table.getAccessibleAt(0, 4).name == "много")
        click(buttons["Найти"])
        box = desktop.wait_for("the error box on the screen",
                               lambda: shown_windows(session, BOX_TITLE))[0]
        transient = session.output(["xprop", "-id", str(box), "WM_TRANSIENT_FOR"])
        assert transient.split()[-1:] == [hex(main_window)], \
            f"the error box belongs to the main window: {transient!r}"
        box_x, box_y, box_width, box_height = geometry(session, box)
        main_x, main_y, main_width, main_height = geometry(session, main_window)
        box_centre = (box_x + box_width // 2, box_y + box_height // 2)
        assert main_x <= box_centre[0] <= main_x + main_width and \
            main_y <= box_centre[1] <= main_y + main_height, \
            f"the error box {box_x, box_y, box_width, box_height} over the window " \
            f"{main_x, main_y, main_width, main_height}"
        desktop.wait_for("the error box to be active", lambda: active(session, box))
        # A click on the window that the box blocks leaves the keyboard with the box.
        assert not (box_x <= click_point[0] < box_x + box_width and
                    box_y <= click_point[1] < box_y + box_height), "the click misses the box"
        click_at(*click_point)
        time.sleep(0.5)
        assert active(session, box), "the error box keeps the keyboard after a click on the window"
        # It asks for a title bar with only a close button, and no window manager offers to
        # maximise it (openbox and kwin_x11 still offer to minimise a dialog).
        motif = session.output(["xprop", "-id", str(box), "_MOTIF_WM_HINTS"])
        _, functions, decorations = (int(field, 16) for field in
                                     motif.split("=")[1].split(",")[:3])
        assert not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), motif
        assert not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), motif
        actions = session.output(["xprop", "-id", str(box), "_NET_WM_ALLOWED_ACTIONS"])
        assert "_NET_WM_ACTION_CLOSE" in actions and "MAXIMIZE" not in actions, actions
        # Its inside is drawn: a light face with the message, the icon and «OK» dark on it.
        desktop.wait_for("the error box drawn", lambda: box_drawn(session, box), timeout=5)
        alert = a11y.window(BOX_TITLE, roles=("alert",))
        messages = a11y.messages(alert)
        assert "'много' is not a valid integer value." in messages, messages
        assert result_lines("error-box") == [], "the result list stays empty"

        key("Return")
        desktop.wait_for("the error box to close", lambda: not shown_windows(session, BOX_TITLE))
        desktop.wait_for("the main window to be active again",
                         lambda: active(session, main_window))
        desktop.wait_for("the focus back on «Найти»",
                         lambda: a11y.is_focused(buttons["Найти"]), timeout=5)
        session.screenshot("after-error")

        # The program goes on: the price fixed, the same search finds the same two entries.
        # The cell is still current: a printable key replaces its text.
        click_at(*click_point)
        key("Tab", "Tab", "Tab", "Tab")
        type_text("5599")
        click(buttons["Найти"])
        assert drawn_result_lines("found-again", lambda again: again == lines) == lines

        # The clipboard: rows 1 and 2 from the type to the quantity copied with Ctrl+C are on the
        # X clipboard for any other program to read, as text and as an HTML table. Another
        # program (xclip) then takes the clipboard over with the same text, and Ctrl+V pastes
        # it from there over rows 3 and 4: they become laser printers in stock that the same
        # search finds.
        click(table.getAccessibleAt(0, 2), "row 1's type current", cell_is_current(0, 2))
        key("shift+Right", "shift+Right", "shift+Right", "shift+Down", "ctrl+c")

        def clipboard(target):
            return session.output(["xclip", "-selection", "clipboard", "-o", "-t", target])

        copied = "Лазерный\t18\t5599\t3\nЛазерный\t13\t2999\t1\n"
        desktop.wait_for("the copied cells on the X clipboard",
                         lambda: clipboard("UTF8_STRING") == copied, timeout=5)
        html = clipboard("text/html")
        cells = re.sub(r"<td[^>]*>", "<td>", html)
        assert "<table>" in html and "<td>Лазерный</td><td>13</td>" in cells, html
        owner = session.start("xclip", ["xclip", "-selection", "clipboard", "-quiet", "-i"],
                              stdin=subprocess.PIPE)
        owner.stdin.write(copied.encode())
        owner.stdin.close()
        desktop.wait_for("xclip to own the clipboard",
                         lambda: "text/html" not in clipboard("TARGETS").split()
                         and clipboard("UTF8_STRING") == copied, timeout=5)
        click(table.getAccessibleAt(2, 2), "row 3's type current", cell_is_current(2, 2))
        key("ctrl+v")
        click(buttons["Найти"])
        four = CHEAP_LASER_PRINTERS + desktop.entry(3, "Принтер EPSON L800", "EPSON", 18, 5599) + \
            desktop.entry(4, "Принтер CANON LBP6020B", "CANON", 13, 2999)
        desktop.wait_for("rows 3 and 4 found after the paste",
                         lambda: a11y.shown_text(label5) == desktop.read_aloud(four), timeout=5)

        # Ctrl+Z in the table takes the paste back: the search finds the first two again. The
        # table's menu, from a right click, brings it back with «Повторить действие», its second
        # command.
        click(table.getAccessibleAt(0, 0), "row 1's name current", cell_is_current(0, 0))
        key("ctrl+z")
        click(buttons["Найти"])
        desktop.wait_for("only rows 1 and 2 found after the undo",
                         lambda: a11y.shown_text(label5) ==
                         desktop.read_aloud(CHEAP_LASER_PRINTERS), timeout=5)
        x, y = a11y.centre(table.getAccessibleAt(0, 1))
        # The menu is up once the click is handled, and keys reach the program in order.
        act(["xdotool", "mousemove", str(x), str(y), "click", "3"])
        key("Down", "Down", "Return")
        click(buttons["Найти"])
        desktop.wait_for("rows 3 and 4 found again after the redo",
                         lambda: a11y.shown_text(label5) == desktop.read_aloud(four), timeout=5)

        # Alt+F4 asks the window to close, as its close button does; the program ends.
        key("alt+F4")
        desktop.expect_exit_on_close(program)
        output = session.program_output()
        assert output == "", f"the program wrote:\n{output}"
    print(f"ok under {manager}: the frame where designed, fill, add rows, typed search, the "
          "error box drawn over the window and keeping the keyboard through a click on the "
          "window, Enter, focus, copy and paste through the X clipboard, undo and the table's menu, "
          "close")


def shown_windows(session, title):
    """The X ids of the windows on the screen titled exactly `title`."""
    return [int(window) for window in session.output(
        ["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"]).split()]


def active(session, window):
    """Whether `window` is the active window, the one with the keyboard."""
    return session.output(["xdotool", "getactivewindow"]).split() == [str(window)]


def box_drawn(session, box, light_share=0.75):
    """Whether the screen shows the box's inside: mostly light (`light_share` of it), with two
    bands of dark ink, the message's line beside the icon and the OK button's text under them."""
    x, y, width, height = geometry(session, box)
    _, picture = session.screenshot("error-box")
    light = sum(1 for row in range(y, y + height) for column in range(x, x + width)
                if picture.at(column, row) > 200)
    bands = picture.ink_lines(x, y, width, height)
    return light > width * height * light_share and len(bands) >= 2


def frame_geometry(session, window):
    """The frame's place and outer size on the screen: the window's with the frame's extents
    that the window manager gives."""
    x, y, width, height = geometry(session, window)
    extents = session.output(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
    if "=" not in extents:
        return None
    left, right, top, bottom = (int(field) for field in extents.split("=")[1].split(","))
    return x - left, y - top, width + left + right, height + top + bottom


def geometry(session, window):
    """The window's place and size on the screen, without the frame."""
    info = dict(line.strip().split(":", 1) for line in session.output(
        ["xwininfo", "-id", str(window)]).splitlines() if ":" in line)
    return tuple(int(info[key]) for key in (
        "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


if __name__ == "__main__":
    main(*sys.argv[1:3])
