#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The quiz's fixed windows on a real desktop stay at their size.

  fixed_size.py wayland QUIZ SAMPLE_DIR
      starts sway with its headless backend and no XWayland, runs the quiz
      there as a native Wayland client (QT_QPA_PLATFORM=wayland, no DISPLAY)
      and asks sway to make the registration window full-screen and larger:
      the window must be an xdg-shell one, keep its size, leave full screen,
      and the quiz must print nothing.
  fixed_size.py x11 QUIZ SAMPLE_DIR
      inside tests/atspi/stack.py (Xvfb with openbox): the window manager
      must offer no maximising or resizing of the registration window, and
      asked to make it full screen, maximised or larger (wmctrl), the window
      keeps its size and takes neither state. The test window, reached by
      keys, may be maximised but keeps at least its designed size.

A missing program is a failure (./dev test installs them all).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

TITLE = "Регистрация"
SIZE = (406, 403)  # the registration window's client area at 96 dots per inch
TEST_SIZE = (389, 489)  # the test window's designed client area, its least


HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "atspi"))
from stack import SCALE, wait_for  # noqa: E402  waits are for an idle machine times SCALE


def fail(message):
    print("fixed_size: FAILED: %s" % message, file=sys.stderr)
    sys.exit(1)


def need(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        fail("missing %s; ./dev test installs them" % ", ".join(missing))


def settled(read, good, seconds=10):
    """What read gives once good holds for it, or at the end of the time."""
    deadline = time.monotonic() + seconds * SCALE
    value = read()
    while not good(value) and time.monotonic() < deadline:
        time.sleep(0.2)
        value = read()
    return value


def end(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5 * SCALE)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def as_compositor_user(command, tmp):
    """sway refuses to run as root: as root, it runs as nobody."""
    if os.getuid() != 0:
        return command
    for path in (tmp, os.path.join(tmp, "sway-runtime"), os.path.join(tmp, "sway-config")):
        shutil.chown(path, "nobody", "nogroup")
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command


def quiz_views(env):
    out = subprocess.run(["swaymsg", "-t", "get_tree", "-r"], env=env, check=True, capture_output=True,
                         text=True, timeout=10 * SCALE).stdout
    views = []

    def walk(node):
        if node.get("app_id") is not None or node.get("shell"):
            views.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(json.loads(out))
    return [v for v in views if v.get("name") == TITLE]


def wayland(quiz, sample):
    need("sway", "swaymsg", "setpriv")
    with tempfile.TemporaryDirectory(prefix="itog-wayland-") as tmp:
        os.chmod(tmp, 0o755)
        sway_runtime = os.path.join(tmp, "sway-runtime")
        quiz_runtime = os.path.join(tmp, "quiz-runtime")
        os.mkdir(sway_runtime, 0o700)
        os.mkdir(quiz_runtime, 0o700)
        config = os.path.join(tmp, "sway-config")
        with open(config, "w") as f:
            f.write("xwayland disable\noutput HEADLESS-1 resolution 1280x1024\n")
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
        sway_env = dict(base, HOME=tmp, XDG_RUNTIME_DIR=sway_runtime, WLR_BACKENDS="headless",
                        WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        sway_log = open(os.path.join(tmp, "sway.log"), "w")
        sway = subprocess.Popen(as_compositor_user(["sway", "-c", config], tmp), env=sway_env,
                                stdout=sway_log, stderr=subprocess.STDOUT)
        quiz_process = None
        try:
            def sockets():
                if sway.poll() is not None:
                    sway_log.flush()
                    fail("sway ended at start:\n" + open(sway_log.name).read()[-2000:])
                names = os.listdir(sway_runtime)
                display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
                ipc = [n for n in names if n.startswith("sway-ipc.")]
                return display and ipc and (display[0], ipc[0])
            display, ipc = wait_for("sway sockets", sockets)
            ask_env = dict(base, SWAYSOCK=os.path.join(sway_runtime, ipc))
            quiz_env = dict(base, XDG_RUNTIME_DIR=quiz_runtime, WAYLAND_DISPLAY=os.path.join(sway_runtime, display),
                            QT_QPA_PLATFORM="wayland", HOME=tmp)
            quiz_process = subprocess.Popen([quiz], cwd=sample, env=quiz_env, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, text=True)
            view = wait_for("quiz window in sway's tree", lambda: quiz_views(ask_env))[0]
            if view.get("shell") != "xdg_shell":
                fail("the quiz's window is a %s one, not a native Wayland (xdg_shell) one" % view.get("shell"))
            if view.get("app_id") != "itogtest":
                fail("app_id is %r" % view.get("app_id"))

            def size():
                v = quiz_views(ask_env)[0]
                return (v["geometry"]["width"], v["geometry"]["height"]), v["fullscreen_mode"]

            wait_for("first frame of %dx%d" % SIZE, lambda: size()[0] == SIZE)
            print("fixed_size: native Wayland window of %dx%d" % SIZE)
            criteria = "[app_id=itogtest title=%s]" % TITLE
            for command in ("fullscreen enable", "resize set 800 700", "floating disable"):
                subprocess.run(["swaymsg", criteria + " " + command], env=ask_env, check=True,
                               stdout=subprocess.DEVNULL, timeout=10 * SCALE)
                # Time for sway's configure, the quiz's answer and its next
                # frame; then, on a busy machine, up to ten seconds more.
                time.sleep(1 * SCALE)
                got, fullscreen = settled(size, lambda r: r[0] == SIZE and not r[1])
                print("fixed_size: after %r: %dx%d, full screen %d" % (command, got[0], got[1], fullscreen))
                if got != SIZE:
                    fail("after %r the window is %dx%d, not %dx%d" % ((command,) + got + SIZE))
                if fullscreen:
                    fail("after %r the window stays full screen" % command)
            if quiz_process.poll() is not None:
                fail("the quiz ended with status %d" % quiz_process.returncode)
        finally:
            if quiz_process:
                end(quiz_process)
            end(sway)
            sway_log.close()
        err = quiz_process.stderr.read()
        if err:
            fail("the quiz printed on stderr:\n" + err)


def x11(quiz, sample):
    need("xdotool", "xprop", "wmctrl")
    quiz_process = subprocess.Popen([quiz], cwd=sample, stderr=subprocess.PIPE, text=True)
    try:
        def window():
            r = subprocess.run(["xdotool", "search", "--name", "^%s$" % TITLE], capture_output=True, text=True)
            return r.stdout.split()
        wid = wait_for("registration window", window)[0]

        def prop(name):
            r = subprocess.run(["xprop", "-id", wid, name], capture_output=True, text=True, check=True)
            return r.stdout.split("=", 1)[-1].strip() if "=" in r.stdout else ""

        allowed = wait_for("allowed actions from the window manager",
                           lambda: "_NET_WM_ACTION_CLOSE" in prop("_NET_WM_ALLOWED_ACTIONS")
                           and prop("_NET_WM_ALLOWED_ACTIONS"))
        print("fixed_size: openbox allows %s" % allowed)
        if "MAXIMIZE" in allowed or "RESIZE" in allowed:
            fail("the window manager offers to maximise or resize the window: %s" % allowed)

        for request in (["-b", "add,fullscreen"], ["-b", "add,maximized_vert,maximized_horz"],
                        ["-e", "0,10,10,800,700"]):
            subprocess.run(["wmctrl", "-i", "-r", wid] + request, check=True)
            time.sleep(1 * SCALE)  # time for openbox, the quiz's answer and openbox again
            got, state = settled(lambda: (size_of(wid), prop("_NET_WM_STATE")),
                                 lambda r: r[0] == SIZE and "FULLSCREEN" not in r[1] and "MAXIMIZED" not in r[1])
            print("fixed_size: after wmctrl %s: %dx%d, state %r" % (" ".join(request), got[0], got[1], state))
            if got != SIZE:
                fail("after wmctrl %s the window is %dx%d, not %dx%d" % ((" ".join(request),) + got + SIZE))
            if "FULLSCREEN" in state or "MAXIMIZED" in state:
                fail("after wmctrl %s the window is %s" % (" ".join(request), state))
        subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
        test_window_keeps_its_size(size_of)
    finally:
        end(quiz_process)


def size_of(wid):
    r = subprocess.run(["xdotool", "getwindowgeometry", wid], capture_output=True, text=True, check=True)
    for line in r.stdout.splitlines():
        if "Geometry:" in line:
            w, h = line.split(":", 1)[1].strip().split("x")
            return int(w), int(h)
    fail("no geometry for the window: %s" % r.stdout)


def test_window_keeps_its_size(size):
    """The sizable test window, reached by keys from the registration window:
    openbox is told its designed size as the least and keeps it there when
    asked for less; it may be maximised."""
    subprocess.run(["xdotool", "type", "Иванов"], check=True)
    subprocess.run(["xdotool", "key", "Tab", "space"], check=True)
    instructions = wait_for("instructions window",
                            lambda: subprocess.run(["xdotool", "search", "--name", "^Инструкция к тесту$"],
                                                   capture_output=True, text=True).stdout.split())[0]
    subprocess.run(["xdotool", "windowactivate", "--sync", instructions], check=False)
    time.sleep(0.5)  # the focus settles inside the new window
    subprocess.run(["xdotool", "key", "Tab", "space"], check=True)
    wid = wait_for("test window",
                   lambda: subprocess.run(["xdotool", "search", "--name", "^Тест$"],
                                          capture_output=True, text=True).stdout.split())[0]
    hints = subprocess.run(["xprop", "-id", wid, "WM_NORMAL_HINTS"], capture_output=True, text=True).stdout
    if "program specified minimum size: %d by %d" % TEST_SIZE not in hints:
        fail("the test window tells the window manager no least size of %dx%d: %s" % (TEST_SIZE + (hints,)))
    subprocess.run(["wmctrl", "-i", "-r", wid, "-e", "0,10,10,200,150"], check=True)
    time.sleep(1)  # time for openbox to answer
    got = settled(lambda: size(wid), lambda r: r == TEST_SIZE)
    print("fixed_size: the test window asked for 200x150 is %dx%d" % got)
    if got != TEST_SIZE:
        fail("the test window asked for 200x150 is %dx%d, not %dx%d" % (got + TEST_SIZE))
    subprocess.run(["wmctrl", "-i", "-r", wid, "-b", "add,maximized_vert,maximized_horz"], check=True)
    got = settled(lambda: size(wid), lambda r: r[0] > TEST_SIZE[0] and r[1] > TEST_SIZE[1])
    print("fixed_size: the test window maximised is %dx%d" % got)
    if not (got[0] > TEST_SIZE[0] and got[1] > TEST_SIZE[1]):
        fail("the test window maximised is %dx%d" % got)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("wayland", "x11"):
        print("usage: fixed_size.py wayland|x11 QUIZ SAMPLE_DIR", file=sys.stderr)
        return 2
    (wayland if sys.argv[1] == "wayland" else x11)(os.path.abspath(sys.argv[2]), sys.argv[3])
    return 0


if __name__ == "__main__":
    sys.exit(main())
