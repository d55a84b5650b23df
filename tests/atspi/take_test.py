#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A whole test taken through AT-SPI, as a screen reader's user takes it.

Run inside stack.py. Starts the quiz in a fresh folder with the sample
questions, finds it on the AT-SPI bus and takes one whole test, either by
keys alone (Tab to a control, Space to press it, the arrows among the
options, typed through the X server)
or by AT-SPI actions alone (Press on buttons, Toggle, Click or Press on the
options). After every step it reads back what AT-SPI tells: the question
box's text, the options' names and checked states, the card's and the strip's
text, and at the end the score. Exits non-zero at the first difference.

Mode orca takes the test by keys with the screen reader Orca running, its
speech written to SPEECH_LOG, and after each step waits, as a listening
student does, until Orca has said what the step must make it say: the
instructions, every question with its four variants, every fixed answer and
the result.

Usage: take_test.py keys|actions|orca QUIZ SAMPLE_DIR [SPEECH_LOG]
"""

import contextlib
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

if importlib.util.find_spec("pyatspi") is None:
    print("take_test: pyatspi missing (Debian's python3-pyatspi, for /usr/bin/python3); ./dev test installs it",
          file=sys.stderr)
    sys.exit(1)
import pyatspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from samplequestions import LETTERS, read_questions  # noqa: E402

NAME = "Иванов Иван"
RESULT = "Количество ваших правильных ответов"


def fail(message):
    print("take_test: " + message, file=sys.stderr)
    sys.exit(1)


# Waits are for an idle machine, times the factor stack.py found for the
# load here.
SCALE = int(os.environ.get("ITOG_WAIT_SCALE") or 1)


def wait_for(what, probe, seconds=15, explain=lambda: ""):
    deadline = time.monotonic() + seconds * SCALE
    problem = ""
    while True:
        try:
            found = probe()
        except Exception as e:  # an object that went away while read
            found, problem = None, " (%r)" % e
        if found:
            return found
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + problem + explain())
        time.sleep(0.05)


def app_on_bus(what, process):
    """The AT-SPI application of a started program, once it is on the bus."""
    def find():
        if process.poll() is not None:
            fail("%s ended (status %s) before it was on the AT-SPI bus" % (what, process.returncode))
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == process.pid:
                return app
        return None
    return wait_for(what + " on the AT-SPI bus", find)


def without_prefix(text, prefix):
    return text[len(prefix):] if text.startswith(prefix) else text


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
        self.app = app_on_bus("the quiz", self.process)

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
            self.process.wait(10 * SCALE)


def identity(obj):
    """What tells one control from another while the focus moves."""
    if obj is None:
        return None
    return (obj.getRole(), obj.name, obj.getIndexInParent())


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

    def move(self, key):
        """Presses a key that moves the focus and waits until it has moved,
        so the next look at the focus is not one from before the key."""
        before = identity(self.quiz.focused())
        press_key(key)
        return wait_for("the focus to move on " + key,
                        lambda: identity(self.quiz.focused()) not in (None, before) and self.quiz.focused())

    def tab_to(self, what, reached):
        obj = self.quiz.focused()
        for _ in range(30):
            if obj is not None and reached(obj):
                return obj
            obj = self.move("Tab")
        fail("Tab never reached " + what)

    def focus(self, name):
        self.tab_to(name, lambda obj: obj.name == name)

    def press(self, window, name):
        self.focus(name)
        press_key("space")

    def choose(self, window, k, name):
        # Tab enters the group of options at one of them; the arrows move
        # within it, choosing each option they reach, as a radio group does.
        obj = self.tab_to("an option", lambda obj: obj.getRole() == pyatspi.ROLE_RADIO_BUTTON)
        for _ in range(4):
            if obj.name == name:
                break
            at = LETTERS.index(obj.name[len("Вариант ")])
            obj = self.move("Down" if at < k else "Up")
        else:
            fail("the arrows never reached " + name)
        if not obj.getState().contains(pyatspi.STATE_CHECKED):
            press_key("space")

    def type_name(self, window, box_name):
        self.focus(box_name)
        # A Russian layout, as the student's: xdotool then finds every
        # letter on a key instead of remapping one for it as it goes.
        subprocess.run(["setxkbmap", "-layout", "ru"], check=True)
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


def spaced(text):
    """Text with every run of white space made one space, as heard."""
    return " ".join(text.split())


class Orca:
    """The screen reader, started in this session; what it said is read back
    from its speech log."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.prefs = tempfile.mkdtemp(prefix="itog-orca-")
        open(log_path, "w").close()
        launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_speechlog.py")
        self.process = subprocess.Popen([sys.executable, launcher, log_path, self.prefs],
                                        start_new_session=True, stdout=subprocess.DEVNULL)
        self.read = 0
        self.heard("Orca starting", lambda said: said == "Screen reader on.", seconds=30)

    def utterances(self):
        with open(self.log_path, encoding="utf-8") as f:
            entries = [json.loads(line) for line in f if line.endswith("\n")]
        return [e["speak"] for e in entries if "speak" in e]

    def heard(self, what, probe, seconds=20):
        """Waits until Orca says something that probe accepts, after what was
        heard so far; returns what it said."""
        def listen():
            said = self.utterances()
            for i in range(self.read, len(said)):
                if probe(said[i]):
                    self.read = i + 1
                    return said[i]
            if self.process.poll() is not None:
                fail("Orca ended (status %s) before saying %s" % (self.process.returncode, what))
            return False
        def since():
            return "; Orca said since: %r" % self.utterances()[self.read:][-12:]
        return wait_for("Orca to say " + what, listen, seconds, since)

    def heard_text(self, what, text):
        want = spaced(text)
        return self.heard(what, lambda said: want in spaced(said))

    def end(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, 15)
            try:
                self.process.wait(10 * SCALE)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()
        shutil.rmtree(self.prefs, ignore_errors=True)


class Deaf:
    """No screen reader: nothing to listen for."""

    def heard_text(self, what, text):
        pass

    def end(self):
        pass


@contextlib.contextmanager
def quiz_in(binary, workdir, ear):
    """The quiz started in workdir; afterwards, whatever happened, the quiz and
    the screen reader end and workdir goes."""
    try:
        quiz = Quiz(binary, workdir)
        try:
            yield quiz
        finally:
            quiz.end()
    finally:
        ear.end()
        shutil.rmtree(workdir, ignore_errors=True)


def main():
    mode, binary, sample = sys.argv[1], sys.argv[2], sys.argv[3]
    questions = read_questions(os.path.join(sample, "questions.txt"))
    workdir = tempfile.mkdtemp(prefix="itog-quiz-")
    shutil.copy(os.path.join(sample, "q.txt"), os.path.join(workdir, "q.txt"))
    if mode == "orca" and importlib.util.find_spec("orca") is None:
        fail("Orca missing (Debian's orca); ./dev test installs it")
    ear = Orca(sys.argv[4]) if mode == "orca" else Deaf()
    with quiz_in(binary, workdir, ear) as quiz:
        take(quiz, ByActions(quiz) if mode == "actions" else ByKeys(quiz), questions, ear)
    if mode == "orca":
        print("take_test: orca: every question, fixed answer and the result spoken (log: %s)" % sys.argv[4])
    else:
        print("take_test: %s: whole test taken, score read back" % mode)


def take(quiz, student, questions, ear):
    begin = quiz.window("Регистрация")
    student.type_name(begin, "Фамилия и имя")
    name_box = quiz.control(begin, "Фамилия и имя")
    wait_for("the name typed", lambda: text_of(name_box) == NAME)
    student.press(begin, "Читать инструкцию")
    instr = quiz.window("Инструкция к тесту")
    rules = max((o.name for o in walk(instr) if o.getRole() == pyatspi.ROLE_LABEL), key=len)
    ear.heard_text("the instructions", rules)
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
        ear.heard_text("question %d and its variants" % n, "\n".join(["Вопрос %d" % n, tekst] + names))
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
        ear.heard_text("the fixed answer of question %d" % n, "Зафиксирован ответ. " + names[k])
        if n % 2:
            expected_notes.append(note + ", верно")
        else:
            expected_notes.append(note + ", неверно, верный ответ " + correct)

    student.press(test, "Итог теста")
    result = "%s 5 " % RESULT
    wait_for("the result line", lambda: text_of(strip) == NAME + "\n" + result)
    ear.heard_text("the result", result)
    wait_for("the card's notes after the total", lambda: text_of(card).split("\n")[:10] == expected_notes)

    # The strip read back as the student tabs to it. Orca 48 keeps what it
    # worked out to say of an object for up to two seconds, so a Tab sooner
    # would hear the strip as it was before the total.
    if isinstance(student, ByKeys):
        if isinstance(ear, Orca):
            time.sleep(2.5)
        student.focus("Результаты")
        ear.heard_text("the strip as it gets the focus", NAME + "\n" + result)


if __name__ == "__main__":
    main()
