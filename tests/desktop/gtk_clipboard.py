"""A file's text on the X clipboard as a GTK program holds it, for the desktop tests, until
SIGTERM: GTK offers it as UTF8_STRING, text/plain;charset=utf-8 and X's older types, and hands
a large text over in pieces, announcing its size first (xclip announces none).
Usage: gtk_clipboard.py FILE"""

import signal
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main(path):
    with open(path, encoding="utf-8") as file:
        text = file.read()
    Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(text, -1)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1])
