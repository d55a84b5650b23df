#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The Windows programs under Wine, checked from what they print and what the
screen shows.

Run inside session.py (Xvfb, a window manager, a Wine prefix). Everything
happens in C:\\users\\Учитель\\Документы\\8А класс, holding the sample q.txt, so
a path with Cyrillic letters and spaces is the one read:
- itogtest-qfile.exe check q.txt says «в порядке», also in a console of code
  page 866;
- a class shortcut is made, started (the quiz opens in the folder), made
  again (replaced, not doubled) and removed, then the same for all users,
  which a folder closed to other accounts refuses;
- a whole test: the name typed in Russian, the instructions, the ten
  questions answered by mouse clicks (odd ones right, even ones with the
  next letter: 5 right), the total. Every fixed answer must turn its cell
  red on the card; after the total the card must show the red squares and
  the blue crosses where they belong, and the strip the name and
  «Количество ваших правильных ответов 5»: pixel for pixel what the test
  window's own strip draws for that text (STRIPREF), so no letter can be
  misread; after the first answer the editor saves q.txt and says in a box
  that a test is running on it (the quiz goes on with the new file), and
  after the test it saves it again and says nothing of a test;
- the editor opens the file.
Screenshots of the three windows, of the editor and of its box are left in
SHOTS (wine-*.png).
Usage: take_test.py ROOT DIST SHOTS STRIPREF"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from samplequestions import LETTERS, read_questions  # noqa: E402

WINE = "/usr/lib/wine/wine64"
NAME = "Иванов Иван"
RESULT = "Количество ваших правильных ответов 5"
TWIPS = 15  # twips a pixel at 96 dots an inch, Wine's default

# Places in the test window, in twips from the client area's top left: the
# card, the buttons, the options' middles and the result strip.
CARD = (0, 0, 5775, 2895)
BUTTONS = {"Старт": (4200, 3720), "Задать вопрос": (4200, 4320), "Фиксация ответа": (4200, 4920),
           "Итог теста": (4200, 5520)}
BUTTON_SIZE = (1575, 615)
OPTIONS = [(0, 3840), (0, 4440), (0, 5040), (0, 5640)]
OPTION_SIZE = (3975, 495)
STRIP = (0, 6240, 4095, 615)

RED = (255, 0, 0)
BLUE = (0, 0, 255)
CYAN = (0, 255, 255)
MAGENTA = (255, 0, 255)


def fail(message):
    print("wine take_test: " + message, file=sys.stderr)
    sys.exit(1)


def windows_path(path):
    """A Linux path as Wine's drive Z: shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True, text=True).stdout


class Screen:
    """The whole X screen, read once per look."""

    def __init__(self):
        ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        # P6\nW H\n255\n then RGB triples.
        parts = ppm.split(b"\n", 3)
        self.width, self.height = map(int, parts[1].split())
        self.data = parts[3]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


def save_shot(path, crop=None):
    command = ["import", "-window", "root"]
    if crop:
        x, y, w, h = crop
        command += ["-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"]
    subprocess.run(command + [path], check=True)


def wait_window(title, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.2)
    fail("no window «%s» after %d s" % (title, seconds))


def client_geometry(window):
    """The window's client area on the screen: Wine's X window, under a
    window manager that draws the frame (xdotool's position of a reparented
    window is off by the frame, xwininfo's is not)."""
    out = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def frame_shot(window, path):
    """The window with the frame the manager drew round it."""
    x, y, w, h = client_geometry(window)
    top = 30
    save_shot(path, (max(x - 4, 0), max(y - top, 0), w + 8, h + top + 4))


def click(origin, place, size):
    x = origin[0] + (place[0] + size[0] // 2) // TWIPS
    y = origin[1] + (place[1] + size[1] // 2) // TWIPS
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("click", "1")


def find_card(screen, origin):
    """The card's drawn area (the grid's bounding box) on the screen."""
    x0, y0 = origin
    w, h = CARD[2] // TWIPS, CARD[3] // TWIPS
    xs, ys = [], []
    for y in range(y0, min(y0 + h, screen.height)):
        for x in range(x0, min(x0 + w, screen.width)):
            if screen.pixel(x, y) == MAGENTA:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def cell_points(card, n, k):
    """The middle of the cell of question n, letter k (1..4), and a point
    off the diagonals of its blue cross."""
    left, top, width, height = card
    # Card units: 440 across, 180 down; the cell spans x 40n..40n+40, and
    # 36k..36k+36 from the top.
    def at(ux, uy):
        return left + round(ux * (width - 1) / 440), top + round(uy * (height - 1) / 180)
    return at(40 * n + 20, 36 * k + 18), at(40 * n + 8, 36 * k + 18)


def wait_for(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def strip_differences(shot, crop, stripref, env, prefix):
    """How many pixels of the strip on the screen differ from the strip the
    test window draws for the name and the result; 0 when it is that text.
    The two strips, and the difference, are left beside the screenshot."""
    drawn = prefix + "-drawn.png"
    result = subprocess.run([WINE, stripref, NAME, "5", windows_path(drawn)], env=env, capture_output=True)
    if result.returncode != 0 or not os.path.exists(drawn):
        fail("stripref: status %d %r" % (result.returncode, result.stderr.decode("utf-8", "replace")[-500:]))
    x, y, w, h = crop
    size = subprocess.run(["identify", "-format", "%w %h", drawn], check=True, capture_output=True,
                          text=True).stdout.split()
    if [int(v) for v in size] != [w, h]:
        fail("the drawn strip is %sx%s, the strip on the screen %dx%d" % (size[0], size[1], w, h))
    screen = prefix + "-screen.png"
    subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-alpha", "off", screen],
                   check=True)
    subprocess.run(["convert", drawn, "-alpha", "off", drawn], check=True)
    compared = subprocess.run(["compare", "-metric", "AE", screen, drawn, prefix + "-difference.png"],
                              capture_output=True, text=True)
    if compared.returncode not in (0, 1):
        fail("compare: %s" % compared.stderr.strip())
    return int(float(compared.stderr.split()[0]))


def take_test(root, dist, shots, stripref, workdir, env):
    questions = read_questions(os.path.join(root, "sample", "questions.txt"))
    quiz = subprocess.Popen([WINE, os.path.join(dist, "itogtest.exe")], cwd=workdir, env=env)
    try:
        begin = wait_window("Регистрация")
        time.sleep(1)
        frame_shot(begin, os.path.join(shots, "wine-registration.png"))
        xdotool("windowactivate", "--sync", begin)
        # Wine takes Cyrillic keys only from a layout switched to after its window is up.
        subprocess.run(["setxkbmap", "-layout", "us,ru", "-option", "grp:alt_shift_toggle"], check=True)
        subprocess.run(["setxkbmap", "-layout", "ru"], check=True)
        xdotool("type", "--delay", "60", NAME)
        subprocess.run(["setxkbmap", "-layout", "us"], check=True)
        time.sleep(0.5)
        frame_shot(begin, os.path.join(shots, "wine-registration.png"))
        xdotool("key", "Tab")
        xdotool("key", "space")
        instr = wait_window("Инструкция к тесту")
        time.sleep(1)
        frame_shot(instr, os.path.join(shots, "wine-instructions.png"))
        # The window opens with the focus on its one button.
        xdotool("key", "space")
        test = wait_window("Тест")
        time.sleep(1)
        xdotool("windowactivate", "--sync", test)
        tx, ty, _, _ = client_geometry(test)
        origin = (tx, ty)
        click(origin, BUTTONS["Старт"], BUTTON_SIZE)
        card = wait_for("the card drawn after Старт", lambda: find_card(Screen(), origin))
        print("wine take_test: card at %s on the screen" % (card,), flush=True)

        chosen = []
        for n, (_, _, correct) in enumerate(questions, start=1):
            click(origin, BUTTONS["Задать вопрос"], BUTTON_SIZE)
            time.sleep(0.3)
            k = LETTERS.index(correct)
            if n % 2 == 0:
                k = (k + 1) % 4
            chosen.append(k)
            click(origin, OPTIONS[k], OPTION_SIZE)
            time.sleep(0.2)
            click(origin, BUTTONS["Фиксация ответа"], BUTTON_SIZE)
            middle, _ = cell_points(card, n, k + 1)
            wait_for("the red cell of question %d (%s)" % (n, LETTERS[k]),
                     lambda: Screen().pixel(*middle) == RED)
            if n == 1:
                # The teacher saves while the test runs: the editor says so,
                # and the quiz goes on with the file the save put in place.
                save_in_editor(dist, shots, workdir, env, True)
                xdotool("windowactivate", "--sync", test)
        click(origin, BUTTONS["Итог теста"], BUTTON_SIZE)
        time.sleep(1.5)
        screen = Screen()
        shot = os.path.join(shots, "wine-test-screen.png")
        save_shot(shot)
        frame_shot(test, os.path.join(shots, "wine-test.png"))

        # Every cell as it must look: red where chosen, a blue cross on the
        # right answer, the background elsewhere.
        wrong = []
        for n, (_, _, correct) in enumerate(questions, start=1):
            right = LETTERS.index(correct)
            for k in range(4):
                middle, side = cell_points(card, n, k + 1)
                want_middle = BLUE if k == right else (RED if k == chosen[n - 1] else CYAN)
                want_side = RED if k == chosen[n - 1] else CYAN
                got = (screen.pixel(*middle), screen.pixel(*side))
                if got != (want_middle, want_side):
                    wrong.append("question %d %s: %s, want %s" % (n, LETTERS[k], got, (want_middle, want_side)))
        if wrong:
            fail("the card after the total differs:\n  " + "\n  ".join(wrong))
        print("wine take_test: card: 10 red squares and 10 blue crosses where they belong", flush=True)

        sx, sy, sw, sh = (v // TWIPS for v in STRIP)
        differing = strip_differences(shot, (origin[0] + sx, origin[1] + sy, sw, sh), stripref, env,
                                      os.path.join(shots, "wine-strip"))
        if differing:
            fail("the strip differs in %d pixels from %r and %r as the test window draws them (%s)"
                 % (differing, NAME, RESULT, os.path.join(shots, "wine-strip-*.png")))
        print("wine take_test: the strip shows %r and %r, pixel for pixel" % (NAME, RESULT), flush=True)
    finally:
        if quiz.poll() is None:
            quiz.terminate()
            quiz.wait(10)


def windows_named(title):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                          capture_output=True, text=True).stdout.split()


def save_in_editor(dist, shots, workdir, env, test_running):
    """The editor opens q.txt and saves it (Ctrl+S): the file is replaced, and
    only while a quiz runs on it does a box (the editor's title, like its
    window's) say that a test is running on it."""
    q = os.path.join(workdir, "q.txt")
    before = os.stat(q).st_ino
    title = "q.txt — %s — Редактор вопросов" % os.path.basename(os.path.normpath(workdir))
    editor = subprocess.Popen([WINE, os.path.join(dist, "itogtest-editor.exe"), "q.txt"], cwd=workdir, env=env)
    try:
        window = wait_window(title)
        time.sleep(1)
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "ctrl+s")
        wait_for("q.txt replaced by the editor's save", lambda: os.stat(q).st_ino != before)
        if test_running:
            box = wait_for("the editor's box that a test is running",
                           lambda: [w for w in windows_named(title) if w != window])[0]
            time.sleep(1)
            frame_shot(box, os.path.join(shots, "wine-editor-test-running.png"))
            xdotool("windowactivate", "--sync", box)
            xdotool("key", "Return")
            wait_for("the box closed", lambda: windows_named(title) == [window])
        else:
            time.sleep(2)
            if windows_named(title) != [window]:
                fail("the editor's save with no test running showed a box")
        xdotool("windowactivate", "--sync", window)
        xdotool("key", "ctrl+q")
        editor.wait(30)
    finally:
        if editor.poll() is None:
            editor.terminate()
            editor.wait(10)
    print("wine take_test: the editor saved q.txt %s" % ("and said a test is running on it" if test_running
                                                      else "with no test running, and said nothing of one"),
          flush=True)


def editor_shot(dist, shots, workdir, env):
    editor = subprocess.Popen([WINE, os.path.join(dist, "itogtest-editor.exe"), "q.txt"], cwd=workdir, env=env)
    try:
        # Its title names the file it opened, with its folder.
        window = wait_window("q.txt — %s — Редактор вопросов" % os.path.basename(os.path.normpath(workdir)))
        time.sleep(2)
        frame_shot(window, os.path.join(shots, "wine-editor.png"))
    finally:
        if editor.poll() is None:
            editor.terminate()
            editor.wait(10)


def check_tool(dist, workdir, env):
    result = subprocess.run([WINE, os.path.join(dist, "itogtest-qfile.exe"), "check", "q.txt"], cwd=workdir,
                            env=env, capture_output=True)
    text = result.stdout.decode("utf-8", "replace")
    print("wine take_test: itogtest-qfile.exe check q.txt → %d: %s" % (result.returncode, text.strip()), flush=True)
    if result.returncode != 0 or "в порядке" not in text:
        fail("the tool's check of the sample: status %d, %r %r"
             % (result.returncode, text, result.stderr.decode("utf-8", "replace")))


def class_shortcut(dist, workdir, env):
    """itogtest-qfile launcher makes a real .lnk in the Start menu that starts
    the quiz in the class's folder; --remove takes it away."""
    tool = os.path.join(dist, "itogtest-qfile.exe")
    folder = "C:\\users\\Учитель\\Документы\\8А класс"
    made = subprocess.run([WINE, tool, "launcher", folder, "8А"], cwd=workdir, env=env, capture_output=True)
    said = made.stdout.decode("utf-8", "replace") + made.stderr.decode("utf-8", "replace")
    print("wine take_test: launcher → %d: %s" % (made.returncode, said.strip()), flush=True)
    menu = subprocess.run(["winepath", "-u", "C:\\users\\%s\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"
                           "\\Programs\\Итоговый тест" % os.environ.get("USER", "root")],
                          env=env, capture_output=True, text=True, check=True).stdout.strip()
    link = os.path.join(menu, "Итоговый тест — 8А.lnk")
    if made.returncode != 0 or not os.path.isfile(link):
        fail("no shortcut %s after the launcher command (status %d)" % (link, made.returncode))
    with open(link, "rb") as f:
        if f.read(4) != b"L\0\0\0":
            fail("%s is no shell link" % link)
    # The shortcut, started as Explorer starts it, opens the quiz in the folder.
    windows_link = subprocess.run(["winepath", "-w", link], env=env, capture_output=True, text=True,
                                  check=True).stdout.strip()
    subprocess.Popen([WINE, "start", windows_link], env=env)
    wait_window("Регистрация")
    subprocess.run([WINE, "taskkill", "/f", "/im", "itogtest.exe"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=env)
    again = subprocess.run([WINE, tool, "launcher", folder, "8А"], cwd=workdir, env=env, capture_output=True)
    if again.returncode != 0 or "заменён" not in again.stdout.decode("utf-8", "replace"):
        fail("making the same shortcut again did not replace it: %r" % again.stdout.decode("utf-8", "replace"))
    gone = subprocess.run([WINE, tool, "launcher", "--remove", folder, "8А"], cwd=workdir, env=env,
                          capture_output=True)
    print("wine take_test: launcher --remove → %d: %s"
          % (gone.returncode, gone.stdout.decode("utf-8", "replace").strip()), flush=True)
    if gone.returncode != 0 or os.path.exists(link):
        fail("--remove left %s" % link)
    # For every account: Wine's user is an administrator, so it may.
    every = subprocess.run([WINE, tool, "launcher", "--all-users", folder, "8А"], cwd=workdir, env=env,
                           capture_output=True)
    common = subprocess.run(["winepath", "-u", "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
                             "\\Итоговый тест\\Итоговый тест — 8А.lnk"], env=env, capture_output=True, text=True,
                            check=True).stdout.strip()
    if every.returncode != 0 or not os.path.isfile(common):
        fail("--all-users made no %s (status %d)" % (common, every.returncode))
    subprocess.run([WINE, tool, "launcher", "--remove", "--all-users", folder, "8А"], cwd=workdir, env=env,
                   capture_output=True, check=True)
    if os.path.exists(common):
        fail("--remove --all-users left %s" % common)
    # A folder other accounts cannot open (Wine shows the ACL it makes from
    # the Unix mode): the entry for every account is refused, and says why.
    os.chmod(workdir, 0o750)
    try:
        closed = subprocess.run([WINE, tool, "launcher", "--all-users", folder, "8А"], cwd=workdir, env=env,
                                capture_output=True)
    finally:
        os.chmod(workdir, 0o755)
    said = closed.stdout.decode("utf-8", "replace") + closed.stderr.decode("utf-8", "replace")
    if (closed.returncode == 0 or os.path.exists(common)
            or "другие учётные записи не могут открыть папку «%s»" % folder not in said):
        fail("--all-users for a folder closed to others: status %d, %r" % (closed.returncode, said))
    print("wine take_test: the class shortcut started the quiz in its folder and was removed; "
          "the same for all users, refused for a folder closed to others", flush=True)


def check_help_and_manifest(dist, env):
    """Every program carries the manifest that lets it use long paths, and
    the help of the quiz and of the tool names where the questions of an
    installed quiz are on Windows, not on Linux."""
    for program in ("itogtest.exe", "itogtest-editor.exe", "itogtest-qfile.exe"):
        with open(os.path.join(dist, program), "rb") as f:
            if b"<longPathAware" not in f.read():
                fail("%s carries no manifest with longPathAware" % program)
    for program in ("itogtest.exe", "itogtest-qfile.exe"):
        result = subprocess.run([WINE, os.path.join(dist, program), "--help"], env=env, capture_output=True)
        text = result.stdout.decode("utf-8", "replace")
        if result.returncode != 0 or "%ProgramData%\\itogtest\\q.txt" not in text or "/etc/" in text:
            fail("%s --help: status %d, %r" % (program, result.returncode, text))
    print("wine take_test: the programs carry longPathAware; --help names %ProgramData%\\itogtest\\q.txt",
          flush=True)


def long_folder_shortcut(dist, env):
    """A class's folder deep in the documents, its path longer than MAX_PATH:
    the shortcut made for it starts the quiz there."""
    tool = os.path.join(dist, "itogtest-qfile.exe")
    folder = "C:\\users\\Учитель\\Документы"
    while len(folder) < 290:
        folder += "\\Итоговый тест по географии"
    unix_folder = os.path.join(env["WINEPREFIX"], "drive_c", *folder[3:].split("\\"))
    os.makedirs(unix_folder, exist_ok=True)
    shutil.copy(os.path.join(dist, "q.txt"), unix_folder)
    made = subprocess.run([WINE, tool, "launcher", folder, "9Д"], env=env, capture_output=True)
    if made.returncode != 0:
        fail("launcher for a folder of %d characters: status %d, %r"
             % (len(folder), made.returncode, made.stdout.decode("utf-8", "replace")))
    link = ("C:\\users\\%s\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Итоговый тест"
            "\\Итоговый тест — 9Д.lnk" % os.environ.get("USER", "root"))
    subprocess.Popen([WINE, "start", link], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_window("Регистрация")
    subprocess.run([WINE, "taskkill", "/f", "/im", "itogtest.exe"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=env)
    subprocess.run([WINE, tool, "launcher", "--remove", folder, "9Д"], env=env, capture_output=True, check=True)
    print("wine take_test: the shortcut of a folder of %d characters started the quiz there" % len(folder),
          flush=True)


def check_console(dist, workdir, env):
    """In a console set to code page 866, as a Russian Windows has it, the
    tool's Russian reaches the screen whole: it writes the console UTF-16,
    not bytes the code page would misread. Wine's console draws on a
    terminal, here a pseudo-terminal of script(1), in UTF-8."""
    tool = windows_path(os.path.join(dist, "itogtest-qfile.exe"))
    # A terminal wide enough for the command line, which Wine's console
    # otherwise breaks at the terminal's width (a clone in a deep folder).
    command = "stty cols 1000; %s cmd /c 'chcp 866 >nul & %s check q.txt'" % (WINE, tool)
    shown = subprocess.run(["script", "-qec", command, "/dev/null"], cwd=workdir, env=env, capture_output=True,
                           timeout=120).stdout.decode("utf-8", "replace")
    shown = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", shown)
    if "q.txt: в порядке — 10 вопросов" not in shown:
        fail("the console of code page 866 shows %r" % shown[-300:])
    print("wine take_test: a console of code page 866 shows «q.txt: в порядке — 10 вопросов»", flush=True)


def main():
    root, dist, shots, stripref = sys.argv[1:5]
    env = dict(os.environ)
    os.makedirs(shots, exist_ok=True)
    workdir = os.path.join(env["WINEPREFIX"], "drive_c", "users", "Учитель", "Документы", "8А класс")
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)
    shutil.copy(os.path.join(root, "sample", "q.txt"), os.path.join(workdir, "q.txt"))
    check_tool(dist, workdir, env)
    check_help_and_manifest(dist, env)
    check_console(dist, workdir, env)
    class_shortcut(dist, workdir, env)
    long_folder_shortcut(dist, env)
    take_test(root, dist, shots, stripref, workdir, env)
    save_in_editor(dist, shots, workdir, env, False)
    editor_shot(dist, shots, workdir, env)
    print("wine take_test: whole test taken in %s, card and result read back from the screen" % workdir)


if __name__ == "__main__":
    main()
