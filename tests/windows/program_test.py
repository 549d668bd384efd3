"""The Windows program from its zip, unpacked into a folder of its own, under Wine on an X server
of the test's own (Xvfb with openbox), with Qt's `windows` platform plugin, driven with real
input: the window opens with its caption; a row that another program (xclip) put on the X
clipboard is pasted with Ctrl+V and lands in the table (Ctrl+C copies it back out); F6 reaches
the search panel, where a price that is no number makes «Найти» open the error box; Enter closes
the box and Alt+F4 ends the program with code 0. Wine works in a prefix of the test's own: its
desktop lives on this X server, and nothing of the build's (no WINEPATH) is in reach. Usage: program_test.py path/to/printer-catalog-VERSION-windows-x86_64.zip"""

import os
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../desktop"))
import desktop  # noqa: E402
from desktop import BOX_TITLE, MAIN_TITLE  # noqa: E402
from x11_test import active, shown_windows  # noqa: E402

# A whole row, as a spreadsheet puts it on the clipboard.
ROW = "Принтер Тест\tТест\tЛазерный\t20\t4999\t2"


def main(zip_path):
    desktop.need("Xvfb", "openbox", "xdotool", "xclip", "setxkbmap", "xprop", "wine")
    with desktop.Session("windows") as session:
        session.env.update(WINEPREFIX=os.path.join(session.dir, "wine"), WINEARCH="win64",
                           WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(os.path.join(session.dir, "unpacked"))
            folder = archive.namelist()[0].split("/")[0]
        executable = os.path.join(session.dir, "unpacked", folder, "printer-catalog.exe")

        session.start_xvfb()
        # Wine reads the keyboard's layout once, at its start: a US one, for the Latin keys.
        session.run(["setxkbmap", "us"])
        session.start_openbox()
        try:
            run_program(session, executable)
        finally:
            # The prefix's own server, and with it whatever still runs in the prefix.
            subprocess.run(["wineserver", "-k"], env=session.env, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=session.env)


def run_program(session, executable):
    """The program's run, with the prefix made first (Wine's first start in it)."""
    made = time.monotonic()
    session.run(["wineboot", "--init"], stdout=session.log("wineboot"), stderr=subprocess.STDOUT)
    print(f"the Wine prefix made in {time.monotonic() - made:.1f} s")

    def key(*keys):
        session.run(["xdotool", "key", "--delay", "80", *keys])
        time.sleep(0.3)

    def clipboard():
        text = session.output(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"])
        return text.replace("\r\n", "\n").rstrip("\n")

    started = time.monotonic()
    program = session.start("program", ["wine", executable], cwd=session.dir)
    main_window = desktop.wait_for("the main window on the screen",
                                   lambda: shown_windows(session, MAIN_TITLE), timeout=60)[0]
    shown = time.monotonic() - started
    desktop.wait_for("the main window to be active", lambda: active(session, main_window))

    # The table has the keyboard at start, its first cell current.
    owner = session.start("xclip", ["xclip", "-selection", "clipboard", "-quiet", "-i"],
                          stdin=subprocess.PIPE)
    owner.stdin.write(ROW.encode())
    owner.stdin.close()
    desktop.wait_for("xclip to own the clipboard", lambda: clipboard() == ROW, timeout=5)
    key("ctrl+v")
    # The pasted cells are selected: Ctrl+C puts them back on the X clipboard, from the table.
    key("ctrl+c")
    desktop.wait_for("the pasted row copied back from the table",
                     lambda: owner.poll() is not None and clipboard() == ROW, timeout=10)

    # F6: the search panel's type field, then Tab to the price and to «Найти».
    key("F6")
    session.run(["xdotool", "type", "--delay", "80", "Laser"])
    key("Tab")
    session.run(["xdotool", "type", "--delay", "80", "abc"])
    key("Tab", "space")
    box = desktop.wait_for("the error box", lambda: shown_windows(session, BOX_TITLE))[0]
    desktop.wait_for("the error box to be active", lambda: active(session, box))
    key("Return")
    desktop.wait_for("the error box to close", lambda: not shown_windows(session, BOX_TITLE))
    desktop.wait_for("the main window to be active again",
                     lambda: active(session, main_window))
    session.screenshot("after-error")

    key("alt+F4")
    desktop.expect_exit_on_close(program, timeout=20)
    print(f"ok under Wine: the window shown in {shown:.2f} s, a row pasted from the X clipboard "
          "and copied back, F6 to the search panel, the error box for a price that is no "
          "number, Alt+F4 with code 0")


if __name__ == "__main__":
    main(sys.argv[1])
