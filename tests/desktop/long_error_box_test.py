"""The error box of a failed search over a price of a hundred thousand characters, on a real X
server of 1366 × 768 at a scale of 100, 150 or 200 % (QT_SCALE_FACTOR) under openbox. The box,
frame included, stands wholly on the screen, it is drawn, and it shows both ends of the message,
nothing added to them, to a screen reader and in what Ctrl+C copies. Afterwards the price field,
reached with the keyboard, scrolls wholly into the window's view (at 200 % the window, as wide as
the screen, is narrower than its controls).
Usage: long_error_box_test.py path/to/printer-catalog SCALE"""

import sys

import desktop
from desktop import BOX_TITLE, MAIN_TITLE
from x11_test import active, box_drawn, frame_geometry, shown_windows

SCREEN = (1366, 768)
PRICE = "Ж" * 100000


def main(executable, scale):
    desktop.need("Xvfb", "openbox", "xdotool", "xclip", "xprop", "xwininfo", "import", "convert",
                 "dbus-daemon", "dbus-send", "/usr/libexec/at-spi-bus-launcher")
    with desktop.Session("x11-long-box") as session:
        session.start_xvfb("%dx%d" % SCREEN)
        session.start_buses()
        session.start_openbox()
        program = session.start_program(executable, {"QT_SCALE_FACTOR": scale})
        session.use_accessibility_bus()
        import accessible as a11y

        main_window = desktop.wait_for("the main window on the screen",
                                       lambda: shown_windows(session, MAIN_TITLE))[0]
        desktop.wait_for("the main window to be active", lambda: active(session, main_window))
        window = a11y.window(MAIN_TITLE)
        a11y.press(a11y.find(window, ["push button"], "Заполнить таблицу"))
        # The price field, right of the type field, filled through AT-SPI: the box is what
        # this test is about, and xdotool's Ctrl+V missed now and then on a busy machine.
        price = max(a11y.find_all(window, ["text", "entry"]),
                    key=lambda node: a11y.extents(node)[0])
        price.queryEditableText().setTextContents(PRICE)
        desktop.wait_for("the price in its field", lambda: a11y.text(price) == PRICE)
        a11y.press(a11y.find(window, ["push button"], "Найти"))

        box = desktop.wait_for("the error box on the screen",
                               lambda: shown_windows(session, BOX_TITLE))[0]
        # Half ink at 100 %, where the lines of Ж stand close.
        desktop.wait_for("the error box drawn", lambda: box_drawn(session, box, 0.5), timeout=5)
        left, top, width, height = frame_geometry(session, box)
        assert left >= 0 and top >= 0 and left + width <= SCREEN[0] and \
            top + height <= SCREEN[1], f"the box's frame {left, top, width, height} on the screen"
        alert = a11y.window(BOX_TITLE, roles=("alert",))
        shown = [text for text in a11y.messages(alert) if "…" in text]
        assert len(shown) == 1, a11y.messages(alert)
        expect_both_ends(shown[0])
        # What Ctrl+C copies: the title, the same text and the button, as a message box has it.
        # The keys go to the box once it has the keyboard. The window manager can call the box
        # active a moment before Qt gives it the keyboard, and a key in that moment reaches the
        # blocked main window, which drops it: Ctrl+C is pressed again until the text is there.
        desktop.wait_for("the error box to be active", lambda: active(session, box))

        def copy_box():
            session.run(["xdotool", "key", "ctrl+c"])
            try:
                return desktop.wait_for("the copy", lambda: session.output(
                    ["xclip", "-selection", "clipboard", "-o"]), timeout=1.0)
            except AssertionError:
                return ""
        copied = desktop.wait_for("the box's text on the clipboard", copy_box, interval=0)
        rule = "---------------------------\n"
        assert copied == f"{rule}{BOX_TITLE}\n{rule}{shown[0]}\n{rule}OK\n{rule}", copied[:200]
        session.run(["xdotool", "key", "Return"])
        desktop.wait_for("the error box to close", lambda: not shown_windows(session, BOX_TITLE))
        desktop.wait_for("the main window to be active again", lambda: active(session, main_window))
        # Empty, so that its text cursor stands at its left edge.
        price.queryEditableText().setTextContents("")
        desktop.wait_for("the price field empty", lambda: a11y.text(price) == "")
        session.run(["xdotool", "key", "--delay", "100", "F6", "Tab"])
        desktop.wait_for("the price field to have the focus", lambda: a11y.is_focused(price))
        desktop.wait_for("the price field wholly in the window's view",
                         lambda: within(a11y.extents(price), a11y.extents(window)), timeout=5)
        session.run(["xdotool", "key", "alt+F4"])
        desktop.expect_exit_on_close(program)
        output = session.program_output()
        assert output == "", f"the program wrote:\n{output}"
    print(f"ok: a 100,000-character price's error box wholly on a {SCREEN} screen at "
          f"{float(scale) * 100:.0f} %, drawn, both ends of the message shown; the price field "
          "reached with Tab wholly in view")


def expect_both_ends(shown):
    """The box's text: the message's beginning and end, "…" between them, nothing else."""
    head, tail = shown.split("\n…\n")
    message = "'" + PRICE + "' is not a valid integer value."
    assert message.startswith(head) and message.endswith(tail) and \
        head.startswith("'ЖЖЖ") and tail.endswith("ЖЖ' is not a valid integer value."), \
        (head[:40], tail[-40:])


def within(inner, outer):
    """Whether the rectangle `inner` (x, y, width, height) lies wholly inside `outer`."""
    x, y, width, height = inner
    left, top, outer_width, outer_height = outer
    return left <= x and x + width <= left + outer_width and \
        top <= y and y + height <= top + outer_height


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
