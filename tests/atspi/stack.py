#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs a command inside a private desktop session for accessibility tests.

The session is an X server of its own (Xvfb) with a window manager (openbox,
which gives new windows the keyboard focus as a desktop does), a private D-Bus
session bus, the AT-SPI bus with its registry, and private home and runtime
folders, so runs side by side never meet. Usage: stack.py [--no-wm] SECONDS
COMMAND [ARGS...]; --no-wm leaves the window manager out, so windows have no
frames and get the focus only as the X server gives it (ITOG_WM is then "none"
in the command's environment, else "openbox"). The exit status is the
command's, or 124 when it runs past SECONDS.
A missing program is a failure (./dev installs them all); a session that
cannot start on this machine is a skip, status 77, with the reason printed,
except in CI (CI set), where it is a failure too.
Everything the session started is ended when the command ends.
Waits are for an idle machine times the load: the command finds the factor
in ITOG_WAIT_SCALE (see wait_scale), and SECONDS and the session's own
start-up waits are scaled by it too.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import math
import time

SKIP = 77
NEEDED = ["Xvfb", "openbox", "dbus-daemon", "dbus-send", "xdotool", "setxkbmap"]


def wait_scale():
    """How many times longer than on an idle machine a wait may take here:
    twice the load (runnable processes over the last minute) a processor this
    test may use, rounded up, from 1 to 8, unless ITOG_WAIT_SCALE gives it.
    Waits end as soon as what they wait for holds, so only a failure takes
    longer."""
    given = os.environ.get("ITOG_WAIT_SCALE", "")
    if given.isdigit() and int(given) > 0:
        return int(given)
    per_processor = os.getloadavg()[0] / max(1, len(os.sched_getaffinity(0)))
    return min(8, max(1, math.ceil(2 * per_processor)))


SCALE = wait_scale()


def wait_for(what, probe, seconds=20):
    """probe's first true value, asked every 0.1 s for seconds times SCALE;
    after that the calling script fails, "SCRIPT: FAILED: no WHAT after …"."""
    seconds *= SCALE
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
            print("%s: FAILED: no %s after %g s" % (script, what, seconds), file=sys.stderr)
            sys.exit(1)
        time.sleep(0.1)


def start_xvfb(env):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_fd], env=env, start_new_session=True,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + display


def start_window_manager(env, tmp):
    ready = os.path.join(tmp, "wm-ready")
    wm = subprocess.Popen(["openbox", "--startup", "touch " + ready], env=env, start_new_session=True,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20 * SCALE
    while not os.path.exists(ready):
        if wm.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("openbox did not start")
        time.sleep(0.05)
    return wm


def start_bus(env):
    bus = subprocess.Popen(
        ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
        env=env, start_new_session=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    return bus, address


def end(process):
    """Ends a process of ours and whatever it started in its process group."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


def main():
    args = sys.argv[1:]
    window_manager = not (args and args[0] == "--no-wm")
    if not window_manager:
        args = args[1:]
    seconds = float(args[0]) * SCALE
    command = args[1:]
    missing = [p for p in NEEDED if shutil.which(p) is None]
    if missing:
        print("stack: missing %s; ./dev test installs them" % ", ".join(missing), file=sys.stderr)
        return 1
    with tempfile.TemporaryDirectory(prefix="itog-atspi-") as tmp:
        env = dict(os.environ)
        env["ITOG_WAIT_SCALE"] = str(SCALE)
        for name in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            path = os.path.join(tmp, name.lower())
            os.makedirs(path, mode=0o700)
            env[name] = path
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        started = []
        try:
            try:
                xvfb, display = start_xvfb(env)
                started.append(xvfb)
                env["DISPLAY"] = display
                if window_manager:
                    started.append(start_window_manager(env, tmp))
                env["ITOG_WM"] = "openbox" if window_manager else "none"
                bus, address = start_bus(env)
                started.append(bus)
                env["DBUS_SESSION_BUS_ADDRESS"] = address
                # The AT-SPI bus and its registry start on the first request
                # for the bus's address; asking now has them ready before any
                # client.
                subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=env, check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=20 * SCALE)
            except (RuntimeError, OSError, subprocess.SubprocessError) as e:
                if os.environ.get("CI"):
                    print("stack: FAILED, the accessibility session cannot start here: %s" % e, file=sys.stderr)
                    return 1
                print("stack: SKIPPED, the accessibility session cannot start here: %s" % e, file=sys.stderr)
                return SKIP
            run = subprocess.Popen(command, env=env, start_new_session=True)
            started.append(run)
            try:
                return run.wait(seconds)
            except subprocess.TimeoutExpired:
                print("stack: %s ran past %g s" % (command[0], seconds), file=sys.stderr)
                return 124
        finally:
            for process in reversed(started):
                end(process)


if __name__ == "__main__":
    sys.exit(main())
