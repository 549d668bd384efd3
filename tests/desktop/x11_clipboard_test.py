"""Ctrl+V from another X client's clipboard (xclip) on a real X server (Xvfb with openbox):
 - texts of a few megabytes, which xclip hands over in pieces (an incremental transfer), offered
   as text/plain;charset=utf-8 and as UTF8_STRING only, paste the same cells, as Ctrl+A and
   Ctrl+C then give back;
 - texts larger than the program can take (its address space limited to 64 MB beyond what it
   maps) are refused with the error box: unread where the owner announces the size (a GTK
   program), read no further than the program may take where it does not (xclip), with the
   message of a block too large, not of memory run out; a line of tabs is refused for its width
   at its first piece; the table unchanged, the memory barely grown, and the owner serving the
   clipboard again afterwards (the rest of a transfer given up is dropped as it comes);
 - an owner that never answers (xclip stopped) is given up after a few seconds: nothing pasted,
   the window answering again;
 - Ctrl+V in the type field and in a cell editor reads the same way: a text too large refused
   with the same box, a few words inserted.
Usage: x11_clipboard_test.py path/to/printer-catalog"""

import os
import resource
import signal
import subprocess
import sys
import time

import desktop
from desktop import BOX_TITLE, MAIN_TITLE
from x11_test import active, shown_windows

HERE = os.path.dirname(os.path.abspath(__file__))
TOO_LARGE = "Вставляемый блок слишком велик: для него не хватит памяти. Ничего не вставлено."
TOO_WIDE = ("Вставляемый блок шире таблицы: его строка 1 не помещается в 6 столбцов от текущего "
            "столбца до последнего. Ничего не вставлено.")
# The address space left to the program beyond what it maps when the paste begins; a paste
# may take three quarters of it.
ADDRESS_SPACE_LEFT = 64 << 20
TABS = 100 << 20


def rows_text(rows, tag):
    """Tab-separated rows of about 50 bytes each, one cell quoted around a line break."""
    lines = [f"Принтер {tag} {i}\tHP\tЛазерный\t{i % 50}\t{i}\t3\n" for i in range(rows)]
    lines[rows // 2] = f"\"две\nстроки {tag}\"\tHP\t\t\t\t\n"
    return "".join(lines)


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise AssertionError(f"no {field} for {pid}")


def main(executable):
    desktop.need("Xvfb", "openbox", "xdotool", "xclip", "xprop", "dbus-daemon", "dbus-send",
                 "/usr/libexec/at-spi-bus-launcher")
    with desktop.Session("x11-clipboard") as session:
        session.start_xvfb(keyboard=None)
        session.start_buses()
        session.start_openbox()
        program = session.start_program(executable)
        session.use_accessibility_bus()
        import accessible as a11y

        main_window = desktop.wait_for("the main window on the screen",
                                       lambda: shown_windows(session, MAIN_TITLE))[0]
        desktop.wait_for("the main window to be active", lambda: active(session, main_window))
        window = a11y.window(MAIN_TITLE)
        table = a11y.find(window, ["table"]).queryTable()
        # The type field, left of the price field; looked for while the table is small.
        edit1 = min(a11y.find_all(window, ["text", "entry"]),
                    key=lambda node: a11y.extents(node)[0])

        def key(*keys):
            session.run(["xdotool", "key", "--delay", "60", *keys])

        def to_first_cell():
            # A click on the current cell would open its editor.
            if a11y.is_focused(table.getAccessibleAt(0, 0)):
                return
            x, y = a11y.centre(table.getAccessibleAt(0, 0))
            session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
            desktop.wait_for("row 1's name current",
                             lambda: a11y.is_focused(table.getAccessibleAt(0, 0)), timeout=5)

        def clipboard(target="UTF8_STRING"):
            """What xclip reads of the clipboard; nothing when the owner keeps it waiting."""
            try:
                return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", target],
                                      env=session.env, capture_output=True, timeout=5).stdout
            except subprocess.TimeoutExpired:
                return b""

        def hold(name, data, target, kind="xclip"):
            """xclip (or a GTK program) holding `data` on the clipboard as `target` (GTK offers
            UTF8_STRING among others), once it owns it."""
            path = os.path.join(session.dir, name)
            with open(path, "wb") as file:
                file.write(data)
            argv = ["xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", path]
            if kind == "gtk":
                argv = [sys.executable, os.path.join(HERE, "gtk_clipboard.py"), path]
            owner = session.start(name, argv)
            desktop.wait_for(f"xclip to hold {name}",
                             lambda: target.encode() in clipboard("TARGETS").split()
                             and b"text/html" not in clipboard("TARGETS"), timeout=10)
            return owner

        def table_text():
            """The whole table as Ctrl+A and Ctrl+C put it on the clipboard."""
            to_first_cell()
            key("ctrl+a", "ctrl+c")
            return desktop.wait_for("the table on the clipboard",
                                    lambda: b"text/html" in clipboard("TARGETS") and
                                    clipboard(), timeout=10)

        # Several megabytes, each offered the two ways xclip can: pasted whole, the same cells.
        for target in ("text/plain;charset=utf-8", "UTF8_STRING"):
            text = rows_text(60000, target).encode()
            assert len(text) > 3 << 20, "more than xclip's pieces of about a megabyte"
            owner = hold(f"rows-{target.replace('/', '-')}", text, target)
            to_first_cell()
            key("ctrl+v")
            desktop.wait_for("the rows pasted", lambda: table.nRows == 60000, timeout=20)
            owner.terminate()
            owner.wait()
            got = table_text()
            assert got == text, f"pasted as {target}: {len(got)} bytes of {len(text)}, " \
                f"first difference at {next(i for i, (a, b) in enumerate(zip(got, text)) if a != b)}"

        # Too large or too wide, each text much larger than the program may take now: refused
        # with the error box, unread or read no further than the program could take. The
        # table stays as it was.
        before = table_text()
        rows = table.nRows
        cases = [
            # GTK announces the size: refused before a byte is read.
            ("gtk", b"x\n" * (TABS // 2), True, TOO_LARGE, 8 << 10),
            # xclip announces nothing: refused once the text passes what the program may take.
            ("xclip", b"x\n" * (TABS // 2), True, TOO_LARGE, ADDRESS_SPACE_LEFT >> 10),
            # A line of tabs, refused for its width at its first piece, memory left or not.
            ("xclip", b"\t" * TABS, False, TOO_WIDE, 8 << 10),
        ]

        def expect_refused(owner_kind, data, limited, message, most_kb, focus=to_first_cell):
            """Ctrl+V where `focus` puts the keyboard, `data` held by `owner_kind`: refused with
            `message`, the program's peak grown by less than `most_kb`."""
            name = f"{owner_kind}-{len(data)}-{data[:1].hex()}"
            target = "UTF8_STRING" if owner_kind == "gtk" else "text/plain;charset=utf-8"
            owner = hold(name, data, target, owner_kind)
            soft, hard = resource.prlimit(program.pid, resource.RLIMIT_AS)
            if limited:
                mapped = status_kb(program.pid, "VmSize") * 1024
                resource.prlimit(program.pid, resource.RLIMIT_AS,
                                 (mapped + ADDRESS_SPACE_LEFT, hard))
            with open(f"/proc/{program.pid}/clear_refs", "w") as refs:
                refs.write("5")  # the peak from now
            peak = status_kb(program.pid, "VmHWM")
            focus()
            key("ctrl+v")
            desktop.wait_for(f"the error box for {name}",
                             lambda: shown_windows(session, BOX_TITLE))
            resource.prlimit(program.pid, resource.RLIMIT_AS, (soft, hard))
            grown = status_kb(program.pid, "VmHWM") - peak
            alert = a11y.window(BOX_TITLE, roles=("alert",))
            assert message in a11y.messages(alert), (name, a11y.messages(alert))
            assert grown < most_kb, f"{name}: the peak grew by {grown} kB"
            key("Return")
            desktop.wait_for("the error box to close",
                             lambda: not shown_windows(session, BOX_TITLE))
            # The rest of a transfer given up half-way is dropped as it comes, so that xclip,
            # which waits for each piece to be taken, serves the clipboard again.
            desktop.wait_for(f"{name}'s owner to serve the clipboard again",
                             lambda: target.encode() in clipboard("TARGETS").split(), timeout=20)
            owner.terminate()
            owner.wait()

        for case in cases:
            expect_refused(*case)
        assert table.nRows == rows and table_text() == before, "the table changed"

        # An owner that never answers: xclip stopped once it holds the clipboard.
        owner = hold("silent", b"a\tb\n", "text/plain;charset=utf-8")
        owner.send_signal(signal.SIGSTOP)
        try:
            to_first_cell()
            start = time.monotonic()
            key("ctrl+v")
            # The window answers AT-SPI again once the paste gave up.
            first = desktop.wait_for("the window to answer",
                                     lambda: table.getAccessibleAt(0, 0).name, timeout=20)
            waited = time.monotonic() - start
        finally:
            owner.send_signal(signal.SIGCONT)
        assert waited < 12, f"the window waited {waited:.1f} s for a silent owner"
        assert first == before.split(b"\t", 1)[0].decode(), "nothing pasted"
        assert table.nRows == rows, "nothing pasted"

        # Ctrl+V in the type field and in a cell editor with a change typed (not one just
        # opened, whose paste is the table's): the same bounded read, a text too large refused
        # with the same box, the field as it was; a text of a few words inserted.

        def to_type_field():
            x, y = a11y.centre(edit1)
            session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
            desktop.wait_for("the type field focused", lambda: a11y.is_focused(edit1), timeout=5)

        def maker():
            return table.getAccessibleAt(0, 1).name

        def to_changed_editor():
            # Row 1's maker, not the current cell: a click there opens no editor.
            x, y = a11y.centre(table.getAccessibleAt(0, 1))
            session.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
            desktop.wait_for("row 1's maker current",
                             lambda: a11y.is_focused(table.getAccessibleAt(0, 1)), timeout=5)
            key("F2", "Home", "x")
            desktop.wait_for("the editor changed", lambda: maker() == "xHP", timeout=5)

        words = "Лазерный цветной"
        for focus, kept, keys, pasted in (
                (to_type_field, lambda: a11y.text(edit1) == "", ["End", "ctrl+v"],
                 lambda: a11y.text(edit1) == words),
                # The box takes the focus, which closes the editor, its change in the cell.
                (to_changed_editor, lambda: maker() == "xHP", ["F2", "End", "ctrl+v", "Return"],
                 lambda: maker() == "xHP" + words)):
            expect_refused("xclip", b"x\n" * (TABS // 2), True, TOO_LARGE,
                           ADDRESS_SPACE_LEFT >> 10, focus)
            assert kept(), f"{focus.__name__}: changed by a refused paste"
            owner = hold(f"words-{focus.__name__}", words.encode(), "UTF8_STRING")
            key(*keys)
            desktop.wait_for(f"{focus.__name__}: the words pasted", pasted, timeout=5)
            owner.terminate()
            owner.wait()

        key("alt+F4")
        desktop.expect_exit_on_close(program)
        output = session.program_output()
        assert output == "", f"the program wrote:\n{output}"
    print("ok: incremental transfers of two targets pasted whole, a text too large refused "
          f"unread, a silent owner given up after {waited:.1f} s, a field's and an editor's "
          "Ctrl+V bounded the same way")


if __name__ == "__main__":
    main(sys.argv[1])
