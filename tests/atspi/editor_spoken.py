#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The question editor by keys alone, as a blind teacher hears it in Orca.

Run inside stack.py, with a window manager or without one. Opens a copy of
the sample's q.txt, in a folder named 8А, whose question 1 has «Дунай» as
variant А, and checks in Orca's speech log that:

- the window is spoken by its visible title, «q.txt — 8А — Редактор
  вопросов», and after an edit the accessible name carries the title's «*»;
- Tab into the field «Вариант А» speaks its text once and whole («Дунай»,
  never «Дуна»), and Tab out of it says nothing about the field;
- typing into the field until it is longer than its 50 bytes has the note
  said once as the field first overflows, not again on the next key, and
  said again (that it fits) once BackSpace brings it back;
- F6 reads the question as the student will hear it, variants with their
  letters, and says where the test window cuts the long variant off;
- Ctrl+S is confirmed in speech: «Сохранено: q.txt — 8А»;
- the list of questions says its current item as it gets the focus, and so
  does the list of the class entries dialog; the class-entry dialog says its
  field's text whole (these two with a window manager only).

What Orca said for the field on Tab is printed.

Usage: editor_spoken.py EDITOR SAMPLE_DIR SPEECH_LOG
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import take_test as tt  # noqa: E402
from take_test import fail, pyatspi, wait_for, walk  # noqa: E402
from question_first import log_entries  # noqa: E402

TITLE = "q.txt — 8А — Редактор вопросов"
FIELD = "Вариант А"
TEXT = "Дунай"
OVERFLOW = "длиннее поля"


@contextlib.contextmanager
def step(problems):
    """One check: a failure in it is kept and the next check still runs, so
    one run tells every check that fails."""
    try:
        yield
    except SystemExit:
        problems.append(sys.exc_info()[1])


def said_between(log_path, start, end):
    """What Orca said (speech only) from entry start up to entry end."""
    return [e["speak"] for e in log_entries(log_path)[start:end] if "speak" in e]


def main():
    binary, sample, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
    top = tempfile.mkdtemp(prefix="itog-spoken-")
    folder = os.path.join(top, "8А")
    os.mkdir(folder)
    qtxt = os.path.join(folder, "q.txt")
    shutil.copy(os.path.join(sample, "q.txt"), qtxt)
    ear = tt.Orca(log_path)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    editor = subprocess.Popen([binary, qtxt], env=env)
    problems = []
    try:
        app = tt.app_on_bus("the editor", editor)

        def frame():
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.getRole() == pyatspi.ROLE_FRAME and w.getState().contains(
                        pyatspi.STATE_SHOWING):
                    return w
            return None
        window = wait_for("the editor's window", frame)
        if os.environ.get("ITOG_WM") == "none":
            # With no window manager the window may take the keyboard as it
            # maps, before Orca hears of the editor: the keyboard goes to the
            # root window first, so the click below activates the window
            # while Orca listens.
            root = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout
            root_id = next(w for w in root.split() if w.startswith("0x"))
            subprocess.run(["xdotool", "windowfocus", "--sync", root_id], check=True)
            wait_for("the editor's window inactive", lambda: not window.getState().contains(pyatspi.STATE_ACTIVE))
            x, y, w, h = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + 4), "click", "1"],
                           check=True)
        with step(problems):
            ear.heard("the window's title", lambda said: said.startswith(TITLE))
        with step(problems):
            wait_for("the window's name %r" % TITLE, lambda: window.name == TITLE,
                     explain=lambda: "; it is %r" % window.name)
        with step(problems):
            ear.heard("the list's current question", lambda said: said.startswith("Вопрос 1: "))

        def focused():
            return next((o for o in walk(window) if o.getState().contains(pyatspi.STATE_FOCUSED)), None)

        # Tab to the field, then on to the next one.
        for _ in range(40):
            now = focused()
            if now is not None and now.name == FIELD and now.getRole() == pyatspi.ROLE_TEXT:
                break
            before = tt.identity(now)
            tt.press_key("Tab")
            wait_for("the focus to move", lambda: tt.identity(focused()) != before)
        else:
            fail("Tab never reached the field " + FIELD)
        field = focused()
        tt.check_equal("the field's text", tt.text_of(field), TEXT)
        ear.heard("the field's name", lambda said: said.startswith(FIELD))
        on_field = ear.read - 1
        tt.press_key("Tab")
        ear.heard("the next field", lambda said: said.startswith("Вариант Б"))
        next_field = ear.read - 1
        spoken = said_between(log_path, 0, None)
        entries = log_entries(log_path)
        speech_at = [i for i, e in enumerate(entries) if "speak" in e]
        field_speech = [entries[i]["speak"] for i in speech_at[on_field:next_field]]
        print("editor_spoken: Orca said for the field on Tab: %r" % field_speech)
        whole = sum(tt.spaced(s).count(TEXT) for s in field_speech)
        cut = [s for s in field_speech if TEXT[:-1] in s.replace(TEXT, "")]
        with step(problems):
            if whole != 1 or cut:
                fail("on Tab into %s Orca said «%s» %d times, and cut short in %r; all it said: %r"
                     % (FIELD, TEXT, whole, cut, field_speech))
        # Leaving the field says nothing of it: after the Tab's stop comes the
        # next field.
        tab_stop = max(i for i in range(speech_at[on_field], speech_at[next_field]) if "stop" in entries[i]
                       or "key" in entries[i])
        left = [entries[i]["speak"] for i in range(tab_stop, speech_at[next_field]) if "speak" in entries[i]]
        with step(problems):
            if left:
                fail("leaving %s Orca said %r" % (FIELD, left))
        del spoken

        # Back into the field, at its end, and on past its 50 bytes.
        tt.press_key("shift+Tab")
        wait_for("the focus back in the field", lambda: tt.identity(focused()) == tt.identity(field))
        tt.press_key("End")
        room = 50 - len(TEXT)
        # At a typist's pace: faster, Orca drops what it is told as a flood.
        subprocess.run(["xdotool", "type", "--delay", "120", "x" * room], check=True)
        wait_for("the field full", lambda: len(tt.text_of(field)) == 50)
        start = len(log_entries(log_path))
        tt.press_key("x")
        with step(problems):
            ear.heard("the note as the field overflows", lambda said: OVERFLOW in said)
        tt.press_key("x")
        wait_for("the second key in the field", lambda: len(tt.text_of(field)) == 52)
        tt.press_key("BackSpace")
        tt.press_key("BackSpace")
        with step(problems):
            ear.heard("that the field fits again", lambda said: "помещается в поле" in said)
        with step(problems):
            notes = [s for s in said_between(log_path, start, None) if OVERFLOW in s]
            if len(notes) != 1:
                fail("the overflow note was said %d times: %r" % (len(notes), notes))
        with step(problems):
            wait_for("the window's name with «*»", lambda: window.name == "q.txt — 8А* — Редактор вопросов",
                     explain=lambda: "; it is %r" % window.name)

        # F6 reads the preview as the student will hear the question, and
        # where the test window cuts the long variant off.
        question = tt.read_questions(os.path.join(sample, "questions.txt"))[0]
        heard = tt.spaced("Вопрос 1\n%s\nВариант А: %s\nВариант Б: %s"
                          % (question[0], tt.text_of(field), question[1][1]))
        tt.press_key("F6")
        with step(problems):
            ear.heard("the preview read", lambda said: heard in tt.spaced(said)
                      and "На экране теста обрезано: вариант А виден до «" in said)

        tt.press_key("ctrl+s")
        with step(problems):
            ear.heard("the save confirmed", lambda said: "Сохранено: q.txt — 8А" in said)
        wait_for("the window's name without «*»", lambda: window.name == TITLE,
                 explain=lambda: "; it is %r" % window.name)
        # The class dialogs from the File menu, by keys on a Russian layout:
        # each is named, with its list's current item, or its field's text
        # whole («8А», never one letter short). With a window manager only: with none, nothing gives the
        # editor's window the keyboard back when a dialog closes.
        subprocess.run(["setxkbmap", "-layout", "us,ru"], check=True)
        dialogs = [(2, "Ярлыки классов — Редактор вопросов", "(ярлыков нет)"),
                   (3, "Ярлык класса — " + TITLE.rsplit(" — ", 1)[0], "8А")]
        for ups, title, then in dialogs if os.environ.get("ITOG_WM") != "none" else []:
            # Alt+Ф opens the menu once the window has the keyboard; one
            # pressed while the window is still taking it back goes nowhere,
            # so it is pressed again after a while.
            for attempt in range(3):
                tt.press_key("alt+Cyrillic_ef")
                with step(missed := []):
                    ear.heard("the File menu", lambda said: said.startswith("Новый"), seconds=5)
                if not missed:
                    break
            else:
                fail("Alt+Ф never opened the File menu")
            for _ in range(ups):
                tt.press_key("Up")
                ear.heard("a menu item", lambda said: True)
            tt.press_key("Return")
            with step(problems):
                ear.heard("the dialog " + title, lambda said: said.startswith(title))
                # Orca 48 at times takes the dialog's focused field as its
                # focus without a word while it handles the Return that opened
                # the dialog, and then names the dialog alone; a listener then
                # asks where she is (KP_Enter), and Orca says the field.
                with step(unsaid := []):
                    ear.heard(then + " in " + title, lambda said: said.startswith(then), seconds=5)
                if unsaid:
                    tt.press_key("KP_Enter")
                    ear.heard(then + " in " + title + " on KP_Enter", lambda said: said.startswith(then))
            tt.press_key("Escape")
            ear.heard("the editor's window again", lambda said: said.startswith(TITLE))

        if problems:
            fail("%d of the checks failed (each said above)" % len(problems))
        print("editor_spoken: title, field, overflow note and save confirmation heard (log: %s)" % log_path)
    finally:
        if editor.poll() is None:
            editor.terminate()
            editor.wait(10)
        ear.end()
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
