#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The test window on a real X screen, as a student meets it with the mouse,
the keyboard and a screen reader.

Run inside stack.py, with a window manager or without one (stack.py --no-wm).
The quiz runs on questions of its own: a long first question, a second one
longer than the box but far narrower than the first one scrolled to its end,
and eight short ones. Real input through the X server (xdotool), what is
read back through AT-SPI, and what is on screen from the X server's own
pixels (ImageMagick's import). It checks that:

- a long question scrolled to its end by a click and End, then a variant,
  "Фиксация ответа" and "Задать вопрос" by the mouse, leaves the next question
  shown from its start: the box's pixels are those of the same question
  asked after an unscrolled one, with text at the box's left;
- the box reached by Shift+Tab, past the disabled "Задать вопрос", selects
  nothing and keeps the caret, so Space inserts and keeps the question;
- "Старт" tells AT-SPI of the card's new text in one event, not one a label;
- Down from the unchosen "Вариант А" moves to "Вариант Б" and chooses it, and
  "Фиксация ответа" then paints Б's cell of the card red;
- with mode orca: "Старт" is announced, the card read on Tab is its note
  without the grid's labels, and Tab into the box has the question said once, with no selection
  spoken.

Usage: student_desktop.py plain|orca QUIZ SPEECH_LOG [SCREENSHOT]
SCREENSHOT, when given, gets the test window as the long question after the
scrolled one left it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import take_test as tt  # noqa: E402
from take_test import fail, pyatspi, wait_for  # noqa: E402
from gi.repository import GLib  # noqa: E402

LONG = ("Какой из перечисленных ниже городов, основанных русскими землепроходцами на берегах великих рек "
        "Сибири и Дальнего Востока в семнадцатом веке, стал первой столицей Иркутской губернии, учреждённой "
        "указом императрицы, и в каком году это было?")
# Shown from its end, the box would hold only the run of spaces and the dot.
SHORTER = "Какая река вытекает из Байкала?" + " " * 130 + "."
QUESTIONS = [(LONG, ["Иркутск, 1764", "Тобольск, 1708", "Красноярск, 1822", "Якутск, 1805"], "А"),
             (SHORTER, ["Лена", "Ангара", "Селенга", "Баргузин"], "Б")]
QUESTIONS += [("Вопрос %d" % n, ["Ответ %d.%d" % (n, k) for k in range(1, 5)], "А") for n in range(3, 11)]


def write_questions(path):
    """q.txt: ten records of 456 bytes in code page 1251, fields padded with spaces."""
    with open(path, "wb") as f:
        for tekst, variants, letter in QUESTIONS:
            record = tekst.ljust(255) + "".join(v.ljust(50) for v in variants) + letter
            f.write(record.encode("cp1251"))


def extents(obj):
    return obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def screen_pixels(x, y, w, h):
    """The rectangle of the X screen as rows of (r, g, b)."""
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8",
                          "rgb:-"], check=True, stdout=subprocess.PIPE).stdout
    if len(raw) != w * h * 3:
        fail("import gave %d bytes for %dx%d pixels" % (len(raw), w, h))
    return [[tuple(raw[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)] for r in range(h)]


def box_pixels(box):
    """The inside of the question box as on screen, without its frame and
    without the columns where its caret may blink."""
    x, y, w, h = extents(box)
    rows = screen_pixels(x + 8, y + 4, w - 12, h - 8)
    return rows


def dark_at_left(rows, columns=60):
    return sum(1 for row in rows for (r, g, b) in row[:columns] if r + g + b < 300)


def click_at(obj, dx=None, dy=None):
    x, y, w, h = extents(obj)
    px = x + (w // 2 if dx is None else dx)
    py = y + (h // 2 if dy is None else dy)
    subprocess.run(["xdotool", "mousemove", "--sync", str(px), str(py), "click", "1"], check=True)


def pump_events(seconds):
    """Delivers the AT-SPI events that arrive in the next seconds to the
    listeners registered here."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds * tt.SCALE
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def settle():
    """Time for the quiz to repaint what a step changed."""
    time.sleep(0.4 * tt.SCALE)


class Student(tt.ByKeys):
    """Keys as in take_test, and the mouse, with or without a window manager."""

    def __init__(self, quiz, ear):
        super().__init__(quiz)
        self.ear = ear
        self.bare = os.environ.get("ITOG_WM") == "none"

    def press(self, window, name):
        """As a listening student: Tab to the button, and with Orca on,
        Space only once Orca has named it."""
        before = tt.identity(self.quiz.focused())
        self.focus(name)
        if isinstance(self.ear, tt.Orca) and tt.identity(self.quiz.focused()) != before:
            self.ear.heard(name, lambda said: said.startswith(name))
        tt.press_key("space")

    def take_focus(self, window):
        """With no window manager nothing gives a new window the keyboard
        focus: the student clicks on its background first."""
        if not self.bare:
            return
        x, y, w, h = extents(window)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + w - 4), str(y + h - 4), "click", "1"],
                       check=True)
        wait_for("the focus in " + window.name,
                 lambda: window.getState().contains(pyatspi.STATE_ACTIVE) and self.quiz.focused() is not None)

    def click(self, window, name):
        click_at(self.quiz.control(window, name))

    def back_to(self, name):
        obj = self.quiz.focused()
        for _ in range(30):
            if obj is not None and obj.name == name:
                return obj
            obj = self.move("shift+Tab")
        fail("Shift+Tab never reached " + name)


def shown_question(quiz, test, tekst):
    box = quiz.control(test, "Вопрос")
    wait_for("the question %r in the box" % tekst[:20], lambda: tt.text_of(box) == tekst)
    settle()
    return box


def card_cell_colour(card, n, k):
    """The colour at the middle of the card's cell of question n, letter row k
    (1 for А): 11 columns of 40 units and 5 rows of 36 on its inside."""
    x, y, w, h = extents(card)
    frame = 2
    inner_w, inner_h = w - 2 * frame, h - 2 * frame
    ux, uy = 40 * n + 20, 36 * k + 18
    px = x + frame + round(ux * (inner_w - 1) / 440)
    py = y + frame + round(uy * (inner_h - 1) / 180)
    return screen_pixels(px, py, 1, 1)[0][0]


def main():
    mode, binary, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
    shot = sys.argv[4] if len(sys.argv) > 4 else None
    if shutil.which("import") is None:
        fail("ImageMagick's import missing; ./dev test installs it")
    workdir = tempfile.mkdtemp(prefix="itog-desktop-")
    write_questions(os.path.join(workdir, "q.txt"))
    ear = tt.Orca(log_path) if mode == "orca" else tt.Deaf()
    with tt.quiz_in(binary, workdir, ear) as quiz:
        run(quiz, Student(quiz, ear), ear, shot)
    print("student_desktop: %s, window manager %s: every check held" % (mode, os.environ.get("ITOG_WM")))


def run(quiz, student, ear, shot):
    begin = quiz.window("Регистрация")
    student.take_focus(begin)
    student.type_name(begin, "Фамилия и имя")
    subprocess.run(["setxkbmap", "-layout", "us"], check=True)
    student.press(begin, "Читать инструкцию")
    instr = quiz.window("Инструкция к тесту")
    student.take_focus(instr)
    student.press(instr, "Перейти к тестированию")
    test = quiz.window("Тест")
    student.take_focus(test)
    card = quiz.control(test, "Карточка ответов")

    # «Старт» draws the card's fourteen labels: a screen reader is told of
    # them in one change, not flooded with one event a label (Orca then drops
    # what it is told meanwhile, such as the notification that follows).
    changes = []
    listener = lambda event: changes.append(event.type) if event.source == card else None  # noqa: E731
    pyatspi.Registry.registerEventListener(listener, "object:text-changed")
    student.press(test, "Старт")
    ear.heard_text("that a new test has begun", "Начат новый тест")
    wait_for("the card's grid", lambda: tt.text_of(card).endswith("\nГ"))
    pump_events(1.0)
    pyatspi.Registry.deregisterEventListener(listener, "object:text-changed")
    if len(changes) != 1:
        fail("«Старт» told of the card's text in %d events: %r" % (len(changes), changes))

    # First the second question after an unscrolled first one: how it looks
    # shown from its start.
    student.press(test, "Задать вопрос")
    box = shown_question(quiz, test, LONG)
    long_start = box_pixels(box)
    student.press(test, "Фиксация ответа")
    student.press(test, "Задать вопрос")
    box = shown_question(quiz, test, SHORTER)
    shorter_start = box_pixels(box)
    if dark_at_left(shorter_start) < 100:
        fail("the question after an unscrolled one is not shown from its start: %d dark pixels at the box's left"
             % dark_at_left(shorter_start))
    # «Задать вопрос» stays disabled until the question on display is fixed.
    student.press(test, "Фиксация ответа")

    # A new test; the long question scrolled to its end, then by the mouse
    # a variant, the fix and the next question.
    student.press(test, "Старт")
    ear.heard_text("that a new test has begun again", "Начат новый тест")
    student.press(test, "Задать вопрос")
    box = shown_question(quiz, test, LONG)
    click_at(box)
    tt.press_key("End")
    settle()
    if box_pixels(box) == long_start:
        fail("End did not scroll the long question")
    student.click(test, "Вариант А: " + QUESTIONS[0][1][0])
    student.click(test, "Фиксация ответа")
    wait_for("the card's note of question 1", lambda: "Вопрос 1: ответ А" in tt.text_of(card).split("\n"))
    student.click(test, "Задать вопрос")
    box = shown_question(quiz, test, SHORTER)
    if shot:
        x, y, w, h = extents(test)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", shot],
                       check=True)
    if dark_at_left(box_pixels(box)) < 100 or box_pixels(box) != shorter_start:
        fail("the question after the scrolled one is not shown from its start "
             "(%d dark pixels at the box's left, %d when shown from its start)"
             % (dark_at_left(box_pixels(box)), dark_at_left(shorter_start)))

    # The card read on Tab is its note alone, without its grid's labels;
    # then the box, as the Tab reaches it from the card, has the question
    # said once.
    student.focus("Карточка ответов")
    if tt.text_of(card) != "Вопрос 1: ответ А":
        fail("the card's text is not its note alone: %r" % tt.text_of(card)[:60])
    if isinstance(ear, tt.Orca):
        # Orca 43 says the card's name and role apart, Orca 48 before its text
        # in one utterance.
        ear.heard("the card's note alone",
                  lambda said: tt.without_prefix(said, "Карточка ответов image ").startswith("Вопрос 1: ответ А"))
        last = tt.without_prefix(tt.spaced(ear.utterances()[ear.read - 1]), "Карточка ответов image ")
        if last.rstrip(".") != "Вопрос 1: ответ А":
            fail("Orca read the card as %r" % ear.utterances()[ear.read - 1])
        heard_before = len(ear.utterances())
        student.move("Tab")
        start = SHORTER[:25]
        ear.heard_text("the question on Tab into the box", start)
        time.sleep(2 * tt.SCALE)
        said = ear.utterances()[heard_before:]
        times = sum(1 for s in said if start in s)
        selection = [s for s in said if "selected" in s.lower() or "выдел" in s.lower()]
        if times != 1 or selection:
            fail("on Tab into the box Orca said the question %d times, and %r; all it said: %r"
                 % (times, selection, said))

    # Shift+Tab back into the box past the disabled "Задать вопрос": nothing
    # selected, the caret where it was, and Space inserts a space there.
    student.focus("Фиксация ответа")
    if quiz.control(test, "Задать вопрос").getState().contains(pyatspi.STATE_ENABLED):
        fail("«Задать вопрос» is not disabled while a question is on display")
    box = student.back_to("Вопрос")
    text = box.queryText()
    if text.getNSelections() != 0:
        fail("the box selects %r when Shift+Tab brings the focus" % (text.getSelection(0),))
    caret = text.caretOffset
    if caret != 0:
        fail("the caret is at %d in a question just shown, not at its start" % caret)
    tt.press_key("space")
    wait_for("the space typed at the caret", lambda: tt.text_of(box) == " " + SHORTER,
             explain=lambda: "; the box holds %r" % tt.text_of(box))

    # Down from the unchosen first variant chooses the second, and its fix
    # paints the second row of question 2's column.
    first = student.tab_to("Вариант А", lambda obj: obj.name.startswith("Вариант А"))
    if first.getState().contains(pyatspi.STATE_CHECKED):
        fail("«Вариант А» is chosen before any choice")
    second = student.move("Down")
    if not second.name.startswith("Вариант Б"):
        fail("Down from «Вариант А» went to %r" % second.name)
    wait_for("«Вариант Б» chosen by Down", lambda: second.getState().contains(pyatspi.STATE_CHECKED))
    student.press(test, "Фиксация ответа")
    wait_for("the card's note of question 2", lambda: "Вопрос 2: ответ Б" in tt.text_of(card).split("\n"))
    ear.heard_text("the fixed answer", "Зафиксирован ответ. Вариант Б: " + QUESTIONS[1][1][1])
    settle()
    colours = [card_cell_colour(card, 2, k) for k in range(1, 5)]
    if colours != [(0, 255, 255), (255, 0, 0), (0, 255, 255), (0, 255, 255)]:
        fail("question 2's cells А to Г on screen are %r; Б should be red, the others cyan" % colours)


if __name__ == "__main__":
    main()
