"""The program on real display servers: Xvfb with openbox or kwin_x11, weston or sway, each with a
private session bus and an accessibility bus, all started by the test and stopped by their
process ids.

Every server gets a name of its own (Xvfb picks a free display number itself, weston's socket
is named after this process, sway's is in the session's own folder), so tests may run side by
side with each other and with a desktop.

Run as a program, it is the scripts' X display (scripts/lib/x-display): Xvfb with openbox, the
display's name on the first line of its output, both servers up until it gets SIGTERM.
Usage: desktop.py x-display WIDTHxHEIGHT [KEYBOARD_LAYOUT]
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# CTest's code for a skipped test: only when the machine can't run it at all.
SKIP = 77

# The scripts' openbox configuration, by an absolute path: openbox runs in the home folder.
OPENBOX_CONFIG = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                               "../../scripts/lib/openbox.xml"))


MAIN_TITLE = "Каталог принтеров"
BOX_TITLE = "printer-catalog"  # the application's title: the executable's name


def entry(row, name, maker, speed, price):
    """The result list's entry for one printer, as the search writes it."""
    return f"{row}) {name}\r    {maker}, {speed} стр/мин, {price} руб\r\r"


# The result list for «Лазерный» up to 6000 roubles over the sample printers.
CHEAP_LASER_PRINTERS = (entry(1, "Принтер HP LaserJet Pro P1102S", "HP", 18, 5599) +
                        entry(2, "Принтер RICOH SP 100", "RICOH", 13, 2999))


def read_aloud(text):
    """The result list's text as a screen reader reads it: its lines told apart by line feeds."""
    return text.replace("\r", "\n")


def skip(reason):
    print("SKIP:", reason)
    sys.exit(SKIP)


def need(*programs):
    for program in programs:
        if shutil.which(program) is None and not os.access(program, os.X_OK):
            skip(f"{program} is not installed (scripts/bootstrap installs it)")


def wait_for(what, check, timeout=15.0, interval=0.05):
    """Polls `check` until it returns something true and returns that; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def expect_exit_on_close(program, timeout=10):
    """The program, its window just closed, ends within `timeout` seconds with code 0."""
    try:
        code = program.wait(timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program did not end when its window closed") from None
    assert code == 0, f"exit code {code}"


class Session:
    """Owns the processes it starts and stops them, newest first, by their ids."""

    def __init__(self, name):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"printer-catalog-{name}-")
        os.chmod(self.dir, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.dir,
            "XDG_RUNTIME_DIR": self.dir,
            "XDG_CONFIG_HOME": os.path.join(self.dir, "config"),
            "XDG_CACHE_HOME": os.path.join(self.dir, "cache"),
            "LANG": "C.UTF-8",
        }
        self.processes = []
        self.logs = []
        self.failed = False

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.stop()
        # KEEP_DESKTOP_LOGS keeps them also when the test passes, to look at the screenshots.
        if kind is None and not os.environ.get("KEEP_DESKTOP_LOGS"):
            shutil.rmtree(self.dir, ignore_errors=True)
        else:
            print(f"logs and screenshots kept in {self.dir}")
        return False

    def log(self, name):
        """A file in the session's folder for a process's output; closed when the session
        stops."""
        file = open(os.path.join(self.dir, name + ".log"), "w")
        self.logs.append(file)
        return file

    def start(self, name, argv, env=None, **kwargs):
        kwargs.setdefault("stdout", self.log(name))
        kwargs.setdefault("stderr", subprocess.STDOUT)
        process = subprocess.Popen(argv, env=env or self.env, **kwargs)
        self.processes.append((name, process))
        return process

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    print(f"{name} ({process.pid}) ignored SIGTERM; killed")
                    process.kill()
                    process.wait()
        self.processes.clear()
        for file in self.logs:
            file.close()
        self.logs.clear()

    # The servers.

    def start_xvfb(self, size="1024x768", keyboard="ru"):
        """Xvfb with a screen of `size`, and a keyboard of the layout `keyboard` (by default a
        Russian one, so that xdotool finds every Cyrillic letter on a key of its own); None
        leaves the server's own."""
        # Xvfb writes the number it took once it accepts connections.
        read, write = os.pipe()
        self.start("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24",
                            "-dpi", "96", "-nolisten", "tcp", "-noreset"], pass_fds=[write])
        os.close(write)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        if keyboard is not None:
            self.run(["setxkbmap", keyboard])
        return self.env["DISPLAY"]

    def start_openbox(self):
        """openbox with the shared configuration: no mouse bindings, Alt+F4 closes."""
        self.start("openbox", ["openbox", "--sm-disable", "--config-file", OPENBOX_CONFIG])
        wait_for("openbox to manage the screen",
                 lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.output(
                     ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]))

    def start_kwin(self):
        """kwin_x11 with its own configuration in the session's folder, without compositing
        (Xvfb has no OpenGL), drawing Breeze frames. It needs the session bus."""
        env = dict(self.env, KWIN_COMPOSE="N", QT_QPA_PLATFORM="xcb")
        self.start("kwin_x11", ["kwin_x11"], env=env)
        wait_for("kwin_x11 to manage the screen",
                 lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.output(
                     ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), timeout=30)

    def start_weston(self, backend="headless", width=1024, height=768):
        """weston with its desktop shell on a socket named after this process: headless, or
        as a window of the session's X server (its input is then the X server's). A black
        desktop without a panel, so that a screenshot shows the windows alone. --debug lets any
        client take screenshots."""
        socket = f"printer-catalog-{os.getpid()}-{backend}"
        config = os.path.join(self.dir, "weston.ini")
        with open(config, "w") as file:
            file.write("[shell]\nbackground-color=0xff000000\npanel-position=none\n"
                       "locking=false\nanimation=none\nclose-animation=none\n"
                       "startup-animation=none\n")
        self.start("weston", ["weston", f"--backend={backend}-backend.so", "--use-pixman",
                              f"--socket={socket}", "--idle-time=0", f"--width={width}",
                              f"--height={height}", f"--config={config}", "--debug",
                              "--log=" + os.path.join(self.dir, "weston.log")])
        self.env["WAYLAND_DISPLAY"] = socket
        wait_for("weston's socket", lambda: os.path.exists(os.path.join(self.dir, socket)))
        return socket

    def start_sway(self):
        """sway on wlroots' headless backend: no screen, no input devices (wtype's virtual
        keyboard types into it), wl-copy and wl-paste through its data-control protocol. Its
        socket is in the session's folder, the XDG_RUNTIME_DIR where wlroots names it itself."""
        config = os.path.join(self.dir, "sway.config")
        with open(config, "w") as file:
            file.write("xwayland disable\n")
        self.start("sway", ["sway", "--config", config],
                   env=dict(self.env, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                            WLR_LIBINPUT_NO_DEVICES="1"))
        socket = wait_for("sway's socket", lambda: [
            name for name in os.listdir(self.dir) if re.fullmatch(r"wayland-\d+", name)])[0]
        self.env["WAYLAND_DISPLAY"] = socket
        return socket

    def start_buses(self):
        """A session bus of our own, and the accessibility bus behind it."""
        bus = self.start("dbus", ["dbus-daemon", "--session", "--nofork", "--nosyslog",
                                  "--print-address=1"], stdout=subprocess.PIPE,
                         stderr=self.log("dbus"), text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise AssertionError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.start("at-spi-bus-launcher",
                   ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately", "--a11y=1"])
        wait_for("the accessibility bus", lambda: self.call_ok(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"]))

    # Commands in the session.

    def run(self, argv, **kwargs):
        return subprocess.run(argv, env=self.env, check=True, **kwargs)

    def output(self, argv):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else ""

    def call_ok(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True).returncode == 0

    def start_program(self, executable, extra_env=None, force_accessibility=True):
        """The program on the session's display server: on weston where the session started one
        (it sets WAYLAND_DISPLAY), else on the X server. Its accessibility is forced on unless
        `force_accessibility` is false, as for a screen reader's user, whose Orca turns it on."""
        env = dict(self.env)
        if force_accessibility:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env["QT_FORCE_STDERR_LOGGING"] = "1"  # warnings to our log, not to the system's
        env.update(extra_env or {})
        self.program_log = os.path.join(self.dir, "program.log")
        return self.start("program", [executable], env=env)

    def screenshot(self, name):
        """The whole screen as a PNG in the session's folder, and the same picture's grey
        levels by rows: one capture, kept as it was read. The screen is read as the server
        shows it (-screen): read window by window, as ImageMagick otherwise does, a window
        that opened over another comes out black."""
        path = os.path.join(self.dir, name + ".png")
        self.run(["import", "-silent", "-window", "root", "-screen", path])
        gray = subprocess.run(["convert", path, "-colorspace", "Gray", "-depth", "8", "pgm:-"],
                              check=True, capture_output=True).stdout
        return path, Picture(gray)

    def program_output(self):
        with open(self.program_log, errors="replace") as file:
            return file.read()

    def use_accessibility_bus(self):
        """Points this process's AT-SPI client at the session's buses; call before importing
        pyatspi."""
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if key in self.env:
                os.environ[key] = self.env[key]
            else:
                os.environ.pop(key, None)
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)


class Picture:
    """A grey picture from a binary PGM."""

    def __init__(self, pgm):
        fields = []
        position = 0
        while len(fields) < 4:
            while pgm[position:position + 1].isspace():
                position += 1
            end = position
            while not pgm[end:end + 1].isspace():
                end += 1
            fields.append(pgm[position:end])
            position = end
        if fields[0] != b"P5" or fields[3] != b"255":
            raise AssertionError("not an 8-bit binary PGM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = pgm[position + 1:position + 1 + self.width * self.height]

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def ink_lines(self, x, y, width, height, dark=128):
        """The bands of rows in the rectangle that hold dark pixels, as (top, bottom, first
        dark column) relative to the rectangle: the lines of text shown there."""
        bands = []
        for row in range(height):
            columns = [column for column in range(width) if self.at(x + column, y + row) < dark]
            if not columns:
                continue
            if bands and bands[-1][1] == row - 1:
                top, _, left = bands[-1]
                bands[-1] = (top, row, min(left, columns[0]))
            else:
                bands.append((row, row, columns[0]))
        return bands

    def bright_area(self, bright=40, least=100):
        """(left, top, right, bottom) of the rows and columns with at least `least` pixels
        brighter than `bright`: a window on a black desktop, without the pointer; None when
        there is none."""
        rows = [y for y in range(self.height)
                if sum(1 for x in range(self.width) if self.at(x, y) > bright) >= least]
        columns = [x for x in range(self.width)
                   if sum(1 for y in range(self.height) if self.at(x, y) > bright) >= least]
        if not rows or not columns:
            return None
        return columns[0], rows[0], columns[-1], rows[-1]

    def dark_centre(self, x, y, width, height, dark=100):
        """The centre of the dark pixels in the rectangle: a glyph on a light background."""
        points = [(column, row) for row in range(y, y + height) for column in range(x, x + width)
                  if self.at(column, row) < dark]
        if not points:
            raise AssertionError(f"nothing dark in {x, y, width, height}")
        return (sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))


def x_display(size, keyboard=None):
    """The scripts' X display: see the module's description."""
    # SIGTERM ends the pause below, and the session stops the servers as it ends.
    signal.signal(signal.SIGTERM, lambda *_: None)
    with Session("x-display") as session:
        display = session.start_xvfb(size, keyboard)
        session.start_openbox()
        print(display, flush=True)
        signal.pause()


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4) or sys.argv[1] != "x-display":
        sys.exit(__doc__)
    x_display(*sys.argv[2:])
