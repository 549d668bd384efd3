"""Ctrl+V from another Wayland client's clipboard (wl-copy), read by the program's own data device:
 - on sway (headless; wtype's virtual keyboard types, wl-copy and wl-paste need no window):
   - a text of a few megabytes pastes the same cells, as Ctrl+A and Ctrl+C then give back;
   - a text larger than the program can take (its address space limited to 64 MB beyond what it
     maps) is refused with the error box, read no further than the program may take (Wayland
     announces no size); a line of tabs is refused for its width at its first pieces; the table
     unchanged, the memory barely grown, and the owner serving the whole text again afterwards;
   - an owner that never writes (wl-copy stopped) given up after 5 s, nothing pasted, and an
     offer made meanwhile (another client copies) destroyed with the paste's device;
   - another program's HTML table pasted through Qt's clipboard, told beside the reader;
 - on weston (a window of Xvfb: its headless backend has no seat, and a client without the
   keyboard is told of no clipboard), which tells a data device of the clipboard only as its
   window gets the keyboard: the device the program makes for a paste is told nothing, and Qt's
   clipboard pastes the block.
The protocol trace shows which of the program's data devices the compositor told: on sway each,
Qt's and the one of each paste; on weston Qt's. With Qt before 6.5 the program makes no device
of its own and only the part on weston applies.
Usage: wayland_clipboard_test.py path/to/printer-catalog sway|weston (one compositor a run: a
process keeps the accessibility bus that it first connected to)."""

import os
import re
import resource
import signal
import subprocess
import sys
import time

import desktop
from desktop import BOX_TITLE, MAIN_TITLE
from x11_clipboard_test import (ADDRESS_SPACE_LEFT, TABS, TOO_LARGE, TOO_WIDE, rows_text,
                                status_kb)


class Program:
    """The program on the session's compositor, with its protocol trace, as AT-SPI shows it."""

    def __init__(self, session, executable):
        self.session = session
        session.start_buses()
        self.process = session.start_program(executable, {"QT_QPA_PLATFORM": "wayland",
                                                          "WAYLAND_DEBUG": "1"})
        session.use_accessibility_bus()
        import accessible
        self.a11y = accessible
        self.window = accessible.window(MAIN_TITLE)
        self.table = accessible.find(self.window, ["table"]).queryTable()

    def devices(self):
        """The program's data devices, oldest first: Qt's, and one for each paste where the
        program reads the clipboard itself."""
        return list(re.findall(r"-> wl_data_device_manager[@#]\d+\.get_data_device\(new id "
                              r"wl_data_device[@#](\d+)", self.session.program_output()))

    def told(self):
        """The data devices that the compositor told of a clipboard."""
        return set(re.findall(r"wl_data_device[@#](\d+)\.selection\(wl_data_offer[@#]",
                              self.session.program_output()))

    def wait_for_keyboard(self):
        desktop.wait_for("the window to have the keyboard",
                         lambda: self.a11y.pyatspi.STATE_ACTIVE in self.a11y.states(self.window))

    def boxes(self):
        """The error boxes up."""
        return [node for node in self.a11y.application()
                if node is not None and node.name == BOX_TITLE]

    def warnings(self, allowed=()):
        """What the program wrote besides its protocol trace and the `allowed` warnings."""
        return [line for line in self.session.program_output().splitlines()
                if line and not line.startswith("[") and
                not any(line.startswith(warning) for warning in allowed)]


def hold(session, name, data):
    """wl-copy holding `data` on the clipboard until the clipboard changes hands."""
    path = os.path.join(session.dir, name)
    with open(path, "wb") as file:
        file.write(data)
    with open(path, "rb") as file:
        return session.start(name, ["wl-copy", "--foreground"], stdin=file)


def on_sway(executable):
    with desktop.Session("wayland-clipboard-sway") as session:
        session.start_sway()
        program = Program(session, executable)
        table = program.table

        def keys(*chords):
            """Each chord ("ctrl+v", "Return") typed by a virtual keyboard of its own, which the
            program is given a moment to bind before the keys come."""
            argv = ["wtype", "-s", "500"]
            for chord in chords:
                *modifiers, key = chord.split("+")
                argv += [arg for modifier in modifiers for arg in ("-M", modifier)]
                argv += ["-k", key]
                argv += [arg for modifier in modifiers for arg in ("-m", modifier)]
            session.run(argv)

        def clipboard(*options):
            """What wl-paste reads of the clipboard; nothing when the owner keeps it waiting."""
            try:
                return subprocess.run(["wl-paste", "--no-newline", *options], env=session.env,
                                      capture_output=True, timeout=20).stdout
            except subprocess.TimeoutExpired:
                return b""

        def held(owner):
            """Once wl-copy holds the clipboard rather than the program: wl-copy offers X's old
            TEXT type too, which the program's copy (Qt's) does not."""
            desktop.wait_for("wl-copy to hold the clipboard", lambda: owner.poll() is None and
                             b"TEXT" in clipboard("--list-types").split())

        def table_text():
            """The whole table as Ctrl+A and Ctrl+C put it on the clipboard."""
            keys("ctrl+Home", "ctrl+a", "ctrl+c")
            return desktop.wait_for("the table on the clipboard",
                                    lambda: b"text/html" in clipboard("--list-types") and
                                    clipboard("--type", "text/plain;charset=utf-8"), timeout=10)

        program.wait_for_keyboard()
        text = rows_text(60000, "wayland").encode()
        owner = hold(session, "rows", text)
        held(owner)
        keys("ctrl+Home", "ctrl+v")
        desktop.wait_for("the rows pasted", lambda: table.nRows == 60000, timeout=20)
        got = table_text()
        owner.wait(10)  # the program's copy took the clipboard over
        assert got == text, f"{len(got)} bytes of {len(text)}, first difference at " \
            f"{next((i for i, (a, b) in enumerate(zip(got, text)) if a != b), None)}"

        rows = table.nRows
        cases = [
            # No size is announced: refused once the text passes what the program may take.
            ("large", b"x\n" * (TABS // 2), True, TOO_LARGE, ADDRESS_SPACE_LEFT >> 10),
            # A line of tabs, refused for its width at its first pieces, memory left or not.
            ("tabs", b"\t" * TABS, False, TOO_WIDE, 8 << 10),
        ]
        for name, data, limited, message, most_kb in cases:
            owner = hold(session, name, data)
            held(owner)
            soft, hard = resource.prlimit(program.process.pid, resource.RLIMIT_AS)
            if limited:
                mapped = status_kb(program.process.pid, "VmSize") * 1024
                resource.prlimit(program.process.pid, resource.RLIMIT_AS,
                                 (mapped + ADDRESS_SPACE_LEFT, hard))
            with open(f"/proc/{program.process.pid}/clear_refs", "w") as refs:
                refs.write("5")  # the peak from now
            peak = status_kb(program.process.pid, "VmHWM")
            keys("ctrl+Home", "ctrl+v")
            alert = program.a11y.window(BOX_TITLE, roles=("alert",))
            resource.prlimit(program.process.pid, resource.RLIMIT_AS, (soft, hard))
            grown = status_kb(program.process.pid, "VmHWM") - peak
            assert message in program.a11y.messages(alert), (name, program.a11y.messages(alert))
            assert grown < most_kb, f"{name}: the peak grew by {grown} kB"
            print(f"{name}: refused, the peak {grown} kB higher")
            keys("Return")
            desktop.wait_for("the error box to close", lambda: not program.boxes())
            # The owner, whose pipe the program closed half-way, serves the whole text again.
            assert owner.poll() is None, f"wl-copy ended with {owner.returncode}"
            served = clipboard()
            assert served == data, f"{name}: the owner served {len(served)} bytes afterwards"
            owner.terminate()
            owner.wait()
        assert table.nRows == rows and table_text() == got, "the table changed"

        # An owner that never writes (wl-copy stopped once it holds the clipboard) is given up
        # after 5 s: nothing pasted, the window answering again. Another client copies meanwhile:
        # the offer the compositor makes the paste's device goes with it (libwayland warns of an
        # offer left behind).
        def copied():
            """Whether the clipboard serves the copy made during the paste (wl-paste waits
            for ever on the stopped owner before it)."""
            try:
                return subprocess.run(["wl-paste", "--no-newline"], env=session.env,
                                      capture_output=True, timeout=1).stdout == b"c\td\n"
            except subprocess.TimeoutExpired:
                return False

        def receives():
            """How many times the program has asked an owner for the clipboard's text."""
            return len(re.findall(r"-> wl_data_offer[@#]\d+\.receive\(",
                                  session.program_output()))

        owner = hold(session, "silent", b"a\tb\n")
        held(owner)
        owner.send_signal(signal.SIGSTOP)
        try:
            start = time.monotonic()
            asked = receives()
            keys("ctrl+Home", "ctrl+v")
            # The copy comes once the paste is waiting for the silent owner: earlier, the paste
            # would take the new copy instead.
            desktop.wait_for("the paste to ask the silent owner", lambda: receives() > asked,
                             timeout=4)
            meanwhile = hold(session, "meanwhile", b"c\td\n")
            desktop.wait_for("another copy during the paste", copied, timeout=4)
            first = desktop.wait_for("the window to answer",
                                     lambda: table.getAccessibleAt(0, 0).name, timeout=20)
            waited = time.monotonic() - start
        finally:
            owner.send_signal(signal.SIGCONT)
        for copier in (owner, meanwhile):
            copier.terminate()
            copier.wait()
        assert waited < 12, f"the window waited {waited:.1f} s for a silent owner"
        assert first == got.split(b"\t", 1)[0].decode() and table.nRows == rows, "nothing pasted"

        # Another program's HTML table stays Qt's to read: its clipboard is told beside the
        # reader's device.
        owner = session.start("html", ["wl-copy", "--foreground", "--type", "text/html",
                                       "<table><tr><td>первая</td><td>вторая</td></tr></table>"])
        held(owner)
        keys("ctrl+Home", "ctrl+v")
        cell = table.getAccessibleAt
        desktop.wait_for("the HTML table pasted",
                         lambda: (cell(0, 0).name, cell(0, 1).name) == ("первая", "вторая"))
        assert len(program.devices()) == 6 and program.told() == set(program.devices()), \
            (program.told(), program.devices())
        assert program.process.poll() is None, "the program goes on"
        # wtype's keyboards come and go with each chord, and sway's leave as one goes can name
        # a surface that Qt no longer holds the keyboard in.
        warnings = program.warnings(["qt.qpa.wayland: Ignoring unexpected wl_keyboard.leave"])
        assert warnings == [], "\n".join(warnings)
        return waited


def on_weston(executable):
    with desktop.Session("wayland-clipboard-weston") as session:
        session.start_xvfb(keyboard=None)
        # The pointer over weston's window: with no window manager, the X server gives the
        # keyboard to the window under the pointer.
        session.run(["xdotool", "mousemove", "100", "100"])
        session.start_weston("x11")
        program = Program(session, executable)
        program.wait_for_keyboard()
        # wl-copy takes the keyboard to set the clipboard, and gives it back as it leaves: the
        # compositor tells the program's devices then.
        owner = hold(session, "block", "первая\tвторая\n".encode())
        desktop.wait_for("Qt's data device told of the clipboard", program.told, timeout=10)
        program.wait_for_keyboard()
        session.run(["xdotool", "key", "--delay", "60", "ctrl+Home", "ctrl+v"])
        cell = program.table.getAccessibleAt
        desktop.wait_for("the block pasted",
                         lambda: (cell(0, 0).name, cell(0, 1).name) == ("первая", "вторая"))
        # Qt's device, the first, was told; the one the paste made (Qt 6.5 and later) was not.
        assert program.told() == set(program.devices()[:1]), (program.told(), program.devices())
        owner.terminate()
        owner.wait()
        assert program.process.poll() is None, "the program goes on"
        assert program.warnings() == [], "\n".join(program.warnings())
        return len(program.devices())


def main(executable, compositor):
    desktop.need("wl-copy", "wl-paste", "dbus-daemon", "dbus-send",
                 "/usr/libexec/at-spi-bus-launcher")
    if compositor == "sway":
        desktop.need("sway", "wtype")
        waited = on_sway(executable)
        print("ok: sway: a few megabytes pasted whole through the program's own data device, a "
              "text too large and a line too wide refused early, the owner serving after each, "
              f"a silent owner given up after {waited:.1f} s")
    else:
        desktop.need("weston", "Xvfb", "xdotool")
        devices = on_weston(executable)
        print(f"ok: weston: the block pasted through Qt's clipboard; of the program's {devices} "
              "data device(s), Qt's told of the clipboard")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
