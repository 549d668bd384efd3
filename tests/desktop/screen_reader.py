"""Orca, the screen reader, in a desktop.Session: speech-dispatcher of its own with an output
module that writes each utterance to a file instead of a sound card, and Orca with default
settings in the session's fresh home, speaking Russian. Both are started by the session and
stopped by their process ids.

Orca is started through its own modules rather than /usr/bin/orca: that launcher refuses to run
(or, with --replace, kills) any other Orca of the same user, and other tests on this machine may
run one of their own at the same time.
"""

import importlib.util
import json
import os
import subprocess
import time

import desktop

# What /usr/bin/orca does before it hands over to orca.main(), without the check for other Orcas.
ORCA_LAUNCHER = r"""
import json
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)  # line by line: the test reads it
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, json.loads(sys.argv[2]))
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# The output module: sd_generic runs this shell command for each message. Messages are neither
# cut at punctuation nor into chunks, so that one line of the file is one utterance.
MODULE_CONFIG = """\
GenericExecuteSynth "(printf %s \\'$DATA\\'; echo) >> {spoken}"
GenericCmdDependency "printf"
GenericDelimiters "\x01"
GenericMaxChunkLength 100000
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
DefaultVoice "ru"
"""

SPEECHD_CONFIG = """\
LogLevel 3
DefaultModule file
DefaultLanguage "ru"
AudioOutputMethod "libao"
AddModule "file" "sd_generic" "file.conf"
"""


def need():
    desktop.need("speech-dispatcher", "/usr/lib/speech-dispatcher-modules/sd_generic",
                 "localedef")
    if importlib.util.find_spec("orca") is None:
        desktop.skip("Orca is not installed (scripts/bootstrap installs it)")


def russian_locale(session):
    """A compiled ru_RU.UTF-8 in the session's folder (LOCPATH), so that the machine needs no
    generated locales."""
    root = os.path.join(session.dir, "locale")
    os.makedirs(root, exist_ok=True)
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(root, "ru_RU.UTF-8")],
                   check=True, capture_output=True)
    session.env.update({"LOCPATH": root, "LANG": "ru_RU.UTF-8", "LANGUAGE": "ru"})


class Speech:
    """What Orca has said: the lines that the output module wrote, one per utterance; and what
    it showed on a braille display, from the lines of its debug log."""

    def __init__(self, path, debug_log):
        self.path = path
        self.read_upto = 0
        self.debug_log = debug_log
        self.braille_read_upto = 0

    def shown_in_braille(self, text, timeout=15.0):
        """Waits until Orca shows `text` as a braille line, after what it showed before."""
        wanted = f"BRAILLE LINE:  '{text}'"
        deadline = time.monotonic() + timeout
        while True:
            with open(self.debug_log, encoding="utf-8", errors="replace") as file:
                lines = file.read().splitlines()
            for number in range(self.braille_read_upto, len(lines)):
                if lines[number].endswith(wanted):
                    self.braille_read_upto = number + 1
                    return
            if time.monotonic() > deadline:
                shown = [line.split("BRAILLE LINE:  ", 1)[1]
                         for line in lines[self.braille_read_upto:] if "BRAILLE LINE:  " in line]
                raise AssertionError(f"expected braille to show {text!r}; it showed {shown}")
            time.sleep(0.05)

    def _all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as file:
                return file.read().splitlines()
        except FileNotFoundError:
            return []

    def heard(self, expected=(), quiet=0.5, timeout=15.0):
        """The utterances since the last call: once each of `expected` has been said, in that
        order (or, with nothing expected, once something has), and then nothing more for
        `quiet` seconds. Fails with what was heard when that does not come within `timeout`."""
        deadline = time.monotonic() + timeout
        last, changed = None, time.monotonic()
        while True:
            lines = self._all()[self.read_upto:]
            if lines != last:
                last, changed = lines, time.monotonic()
            done = follows(lines, expected) if expected else bool(lines)
            if done and time.monotonic() - changed >= quiet:
                self.read_upto += len(lines)
                return lines
            if time.monotonic() > deadline:
                self.read_upto += len(lines)
                raise AssertionError(f"expected to hear {list(expected)}; heard {lines}")
            time.sleep(0.05)


def follows(lines, expected):
    """Whether the expected texts were said in that order, each after the one before."""
    said = "\n".join(lines)
    position = 0
    for text in expected:
        found = said.find(text, position)
        if found < 0:
            return False
        position = found + len(text)
    return True


def start_orca(session, settings=None):
    """speech-dispatcher and Orca on the session's display and buses, Orca with its default
    settings but for `settings` (its settings' names and values); returns a Speech."""
    config = os.path.join(session.dir, "speechd")
    os.makedirs(os.path.join(config, "modules"), exist_ok=True)
    spoken = os.path.join(session.dir, "spoken.txt")
    with open(os.path.join(config, "speechd.conf"), "w") as file:
        file.write(SPEECHD_CONFIG)
    with open(os.path.join(config, "modules", "file.conf"), "w") as file:
        file.write(MODULE_CONFIG.format(spoken=spoken))
    # The module opens an audio output that it never plays to: libao's null device.
    with open(os.path.join(session.dir, ".libao"), "w") as file:
        file.write("default_driver=null\n")
    socket = os.path.join(session.dir, "speechd.sock")
    logs = os.path.join(session.dir, "speechd-logs")
    os.makedirs(logs, exist_ok=True)
    session.start("speech-dispatcher",
                  ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                   "--communication-method", "unix_socket", "--socket-path", socket,
                   "--pid-file", os.path.join(session.dir, "speechd.pid"), "--log-dir", logs])
    desktop.wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket))
    session.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    env = dict(session.env)
    env["GTK_MODULES"] = ""
    env["NO_AT_BRIDGE"] = "1"  # Orca's own windows need not be on the bus
    debug_log = os.path.join(session.dir, "orca-debug.out")
    session.start("orca", ["/usr/bin/python3", "-c", ORCA_LAUNCHER, debug_log,
                           json.dumps(settings or {})], env=env)
    speech = Speech(spoken, debug_log)
    # Orca says so once it listens.
    speech.heard(["Чтение с экрана включено"], timeout=30)
    return speech


def start_program(session, executable):
    """The program as a screen reader's user starts it: its accessibility is on because Orca
    runs, not because the environment forces it."""
    return session.start_program(executable, force_accessibility=False)
