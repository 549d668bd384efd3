"""The installer under Wine: `msiexec /i` puts the zip's folder into Program Files\\printer-catalog
with the Start-menu shortcut «Каталог принтеров»; `msiexec /x` takes away every file, the
folder, the shortcut and the registry values that stood for them. Wine works in the prefix that
WINEPREFIX names. Usage: msi_test.py path/to/printer-catalog-VERSION-x86_64.msi path/to/the.zip"""

import os
import subprocess
import sys
import zipfile

SHORTCUT = "Каталог принтеров.lnk"
KEY = "HKLM\\Software\\printer-catalog"


def main(msi, zip_path):
    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    folder = os.path.join(drive_c, "Program Files", "printer-catalog")

    def installed_files():
        return sorted(os.path.relpath(os.path.join(where, name), folder)
                      for where, _, names in os.walk(folder) for name in names)

    def shortcuts():
        return [os.path.join(where, SHORTCUT)
                for where, _, names in os.walk(drive_c) if SHORTCUT in names]

    def key_exists():
        return subprocess.run(["wine", "reg", "query", KEY], capture_output=True).returncode == 0

    def msiexec(action):
        subprocess.run(["wine", "msiexec", action, msi, "/qn"], check=True)

    with zipfile.ZipFile(zip_path) as archive:
        shipped = sorted(name.split("/", 1)[1] for name in archive.namelist()
                         if not name.endswith("/"))
    assert not os.path.exists(folder), f"{folder} is there before the installation"

    msiexec("/i")
    assert installed_files() == shipped, f"installed {installed_files()}, shipped {shipped}"
    found = shortcuts()
    assert len(found) == 1 and os.sep + os.path.join("Start Menu", "Programs", SHORTCUT) in \
        found[0], f"the shortcut in the Start menu's programs: {found}"
    assert key_exists()

    msiexec("/x")
    assert not os.path.exists(folder), f"left behind: {installed_files()}"
    assert shortcuts() == [], shortcuts()
    assert not key_exists(), f"{KEY} left behind"
    print(f"ok: {len(shipped)} files and the shortcut installed into Program Files and the Start "
          "menu, and all of it removed again")


if __name__ == "__main__":
    main(*sys.argv[1:3])
