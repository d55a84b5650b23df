#!/usr/bin/python3
"""A whole test taken through AT-SPI, as a screen reader's user takes it.

Run inside stack.py. Starts the quiz in a fresh folder with the sample
questions, finds it on the AT-SPI bus and takes one whole test, either by
keys alone (Tab to a control, Space to press it, typed through the X server)
or by AT-SPI actions alone (Press on buttons, Toggle, Click or Press on the
options). After every step it reads back what AT-SPI tells: the question
box's text, the options' names and checked states, the card's and the strip's
text, and at the end the score. Exits non-zero at the first difference.

Usage: take_test.py keys|actions QUIZ SAMPLE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

LETTERS = "АБВГ"
NAME = "Иванов Иван"
RESULT = "Количество ваших правильных ответов"


def fail(message):
    print("take_test: " + message, file=sys.stderr)
    sys.exit(1)


def read_questions(path):
    """The sample's questions: (text, four variants, correct letter)."""
    questions = []
    with open(path, encoding="utf-8-sig") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("Вопрос:"):
                questions.append([line[len("Вопрос:"):].strip(), [None] * 4, None])
            elif line[:2] in [k + ")" for k in LETTERS]:
                questions[-1][1][LETTERS.index(line[0])] = line[2:].strip()
            elif line.startswith("Ответ:"):
                questions[-1][2] = line[len("Ответ:"):].strip()
    return questions


def wait_for(what, probe, seconds=15):
    deadline = time.monotonic() + seconds
    problem = ""
    while True:
        try:
            found = probe()
        except Exception as e:  # an object that went away while read
            found, problem = None, " (%r)" % e
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + problem)
        time.sleep(0.05)


def walk(obj):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


class Quiz:
    def __init__(self, binary, workdir):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = subprocess.Popen([binary], cwd=workdir, env=env)
        self.app = wait_for("the quiz on the AT-SPI bus", self._find_app)

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def window(self, title):
        def probe():
            for i in range(self.app.childCount):
                w = self.app.getChildAtIndex(i)
                if w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                    return w
            return None
        return wait_for("window " + title, probe)

    def control(self, window, name):
        for obj in walk(window):
            if obj.name == name:
                return obj
        fail("no control named %r in %s" % (name, window.name))

    def focused(self):
        for obj in walk(self.app):
            if obj.getState().contains(pyatspi.STATE_FOCUSED):
                return obj
        return None

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def press_key(key):
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)


def check_equal(what, got, want):
    if got != want:
        fail("%s: got %r, want %r" % (what, got, want))


class ByKeys:
    """Tab until the control has the focus, then Space."""

    def __init__(self, quiz):
        self.quiz = quiz

    def focus(self, name):
        for _ in range(30):
            obj = self.quiz.focused()
            if obj is not None and obj.name == name:
                return
            press_key("Tab")
            time.sleep(0.05)
        fail("Tab never reached " + name)

    def press(self, window, name):
        self.focus(name)
        press_key("space")

    def choose(self, window, k, name):
        self.press(window, name)

    def type_name(self, window, box_name):
        self.focus(box_name)
        subprocess.run(["xdotool", "type", "--delay", "30", NAME], check=True)


class ByActions:
    """Every control through its AT-SPI actions; the options by Toggle,
    Click and Press in turn, as different readers ask for them."""

    OPTION_ACTIONS = ["Toggle", "Click", "Press"]

    def __init__(self, quiz):
        self.quiz = quiz
        self.turn = 0

    @staticmethod
    def act(obj, action_name):
        action = obj.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if action_name not in names:
            fail("%s has no action %s (it has %s)" % (obj.name, action_name, names))
        action.doAction(names.index(action_name))

    def press(self, window, name):
        self.act(self.quiz.control(window, name), "Press")

    def choose(self, window, k, name):
        self.act(self.quiz.control(window, name), self.OPTION_ACTIONS[self.turn % 3])
        self.turn += 1

    def type_name(self, window, box_name):
        box = self.quiz.control(window, box_name)
        box.queryEditableText().setTextContents(NAME)


def main():
    mode, binary, sample = sys.argv[1], sys.argv[2], sys.argv[3]
    questions = read_questions(os.path.join(sample, "questions.txt"))
    workdir = tempfile.mkdtemp(prefix="itog-quiz-")
    shutil.copy(os.path.join(sample, "q.txt"), os.path.join(workdir, "q.txt"))
    quiz = Quiz(binary, workdir)
    try:
        take(quiz, ByKeys(quiz) if mode == "keys" else ByActions(quiz), questions)
    finally:
        quiz.end()
        shutil.rmtree(workdir, ignore_errors=True)
    print("take_test: %s: whole test taken, score read back" % mode)


def take(quiz, student, questions):
    begin = quiz.window("Регистрация")
    student.type_name(begin, "Фамилия и имя")
    name_box = quiz.control(begin, "Фамилия и имя")
    wait_for("the name typed", lambda: text_of(name_box) == NAME or print(repr(text_of(name_box))))
    student.press(begin, "Читать инструкцию")
    instr = quiz.window("Инструкция к тесту")
    student.press(instr, "Перейти к тестированию")
    test = quiz.window("Тест")

    # The options are named by their letters before any question.
    options = [o for o in walk(test) if o.getRole() == pyatspi.ROLE_RADIO_BUTTON]
    check_equal("options before a question", [o.name for o in options], ["Вариант " + k for k in LETTERS])

    student.press(test, "Старт")
    strip = quiz.control(test, "Результаты")
    card = quiz.control(test, "Карточка ответов")
    wait_for("the name line", lambda: text_of(strip) == NAME)

    # Odd questions answered right, even ones with the next letter: 5 right.
    expected_notes = []
    for n, (tekst, variants, correct) in enumerate(questions, start=1):
        student.press(test, "Задать вопрос")
        box = quiz.control(test, "Вопрос")
        wait_for("question %d in the box" % n, lambda: text_of(box) == tekst)
        names = ["Вариант %s: %s" % (LETTERS[k], variants[k]) for k in range(4)]
        check_equal("options of question %d" % n, [o.name for o in options], names)
        k = LETTERS.index(correct)
        if n % 2 == 0:
            k = (k + 1) % 4
        student.choose(test, k, names[k])
        wait_for("option %s of question %d checked" % (LETTERS[k], n),
                 lambda: [o.getState().contains(pyatspi.STATE_CHECKED) for o in options]
                 == [i == k for i in range(4)])
        student.press(test, "Фиксация ответа")
        note = "Вопрос %d: ответ %s" % (n, LETTERS[k])
        wait_for("the card's note of question %d" % n, lambda: note in text_of(card).split("\n"))
        if n % 2:
            expected_notes.append(note + ", верно")
        else:
            expected_notes.append(note + ", неверно, верный ответ " + correct)

    student.press(test, "Итог теста")
    result = "%s 5 " % RESULT
    wait_for("the result line", lambda: text_of(strip) == NAME + "\n" + result)
    wait_for("the card's notes after the total", lambda: text_of(card).split("\n")[-10:] == expected_notes)


if __name__ == "__main__":
    main()
