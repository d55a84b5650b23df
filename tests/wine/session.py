#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Windows build under Wine on a private X server: the Qt Test suites
(through CTest, with wine64 as the cross-compiling emulator), the question
tool's check of the sample, a whole test of the quiz checked from screenshots,
and a silent install, start, upgrade and uninstall of the installer.

The Wine prefix is the build's own (OUT/wine), made once. Wine has no Windows
fonts; it gets the face the Linux build draws with (DejaVu Sans and Liberation
Sans, copied into the prefix's Fonts folder) so the pictures compare, and a
fontconfig of its own that knows only those files: whatever else the machine
has (another Liberation, X's bitmap fonts) never stands in for a face.
Usage: session.py ROOT QT_PREFIX OUT"""

import hashlib
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "atspi"))
from stack import start_window_manager, start_xvfb  # noqa: E402

WINE = "/usr/lib/wine/wine64"
FONTS = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
         "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"]
RUNTIME = ["/usr/lib/gcc/x86_64-w64-mingw32/12-posix", "/usr/x86_64-w64-mingw32/lib"]


def windows_path(path):
    """A Linux path as Wine's drive Z: shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def private_fontconfig(env, out):
    """A fontconfig file that lists the copied faces alone, in env; gives its
    text, which the prefix is made with."""
    folder = os.path.join(out, "fonts")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for font in FONTS:
        shutil.copy(font, folder)
    text = ('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
            "<fontconfig>\n  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n"
            % (folder, os.path.join(out, "fontconfig-cache")))
    conf = os.path.join(out, "fonts.conf")
    with open(conf, "w") as f:
        f.write(text)
    env["FONTCONFIG_FILE"] = conf
    env.pop("FONTCONFIG_PATH", None)
    return text + "".join(hashlib.sha256(open(font, "rb").read()).hexdigest() for font in FONTS)


def make_prefix(env, prefix, fonts):
    # A prefix made with other fonts in sight may remember them: made again.
    stamp = os.path.join(prefix, "itogtest-fonts")
    if os.path.exists(prefix) and (not os.path.exists(stamp) or open(stamp).read() != fonts):
        print("wine: the prefix %s was made with other fonts; making it again" % prefix, flush=True)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        shutil.rmtree(prefix)
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        print("wine: making the prefix %s" % prefix, flush=True)
        subprocess.run([WINE, "wineboot", "--init"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, check=True)
    folder = os.path.join(prefix, "drive_c", "windows", "Fonts")
    os.makedirs(folder, exist_ok=True)
    for font in FONTS:
        shutil.copy(font, folder)
    # Windows' dialog face (Tahoma behind "MS Shell Dlg") is what Qt takes for
    # every widget the forms do not set; Linux draws those in DejaVu Sans.
    key = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"
    for face in ("MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"):
        subprocess.run([WINE, "reg", "add", key, "/v", face, "/d", "DejaVu Sans", "/f"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(stamp, "w") as f:
        f.write(fonts)


def main():
    root, qt, out = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": os.path.join(out, "wine"),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No offer to install Mono or Gecko: nothing here needs them.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        # Qt Test under Wine logs to the debugger unless told otherwise.
        "WINEQT_FORCE_STDERR_LOGGING": "1",
        "WINEPATH": ";".join(windows_path(p) for p in [os.path.join(qt, "bin")] + RUNTIME),
        "LC_ALL": "C.UTF-8",
    })
    env.pop("QT_QPA_PLATFORM", None)
    tmp = os.path.join(out, "session")
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    xvfb, display = start_xvfb(env)
    env["DISPLAY"] = display
    wm = None
    status = 1
    try:
        wm = start_window_manager(env, tmp)
        make_prefix(env, env["WINEPREFIX"], private_fontconfig(env, out))
        steps = [
            ("Qt Test suites", ["ctest", "--test-dir", os.path.join(out, "build"), "--output-on-failure",
                                "-j", os.environ.get("ITOG_JOBS", "4")]),
            ("the quiz, the editor and the tool", [sys.executable, os.path.join(HERE, "take_test.py"),
                                                  root, os.path.join(out, "dist", "itogtest"),
                                                  os.path.join(out, "shots"),
                                                  os.path.join(out, "build", "stripref.exe")]),
            ("the installer", [sys.executable, os.path.join(HERE, "installer.py"), root, out]),
        ]
        failed = []
        for name, command in steps:
            print("== wine: " + name, flush=True)
            started = time.monotonic()
            rc = subprocess.run(command, env=env).returncode
            print("== wine: %s: %s (%.0f s)" % (name, "ok" if rc == 0 else "FAILED, status %d" % rc,
                                                time.monotonic() - started), flush=True)
            if rc != 0:
                failed.append(name)
        status = 1 if failed else 0
        if failed:
            print("wine: failed: " + ", ".join(failed))
    finally:
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        for p in (wm, xvfb):
            if p is not None and p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
    sys.exit(status)


if __name__ == "__main__":
    main()
