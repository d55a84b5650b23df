#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The question editor as a screen reader's user meets it.

Run inside stack.py, with Orca listening (its speech written to SPEECH_LOG).
Opens the sample's q.txt in the editor and checks what AT-SPI tells and Orca
says: the right answer's value is spoken when the box gets the focus and when
an arrow key changes it, the preview's options are option buttons, and the
list names each question whole, never cut with «…».

Usage: editor_speech.py EDITOR SAMPLE_DIR SPEECH_LOG
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import take_test as tt  # noqa: E402
from take_test import SCALE, fail, wait_for, walk  # noqa: E402

import pyatspi  # noqa: E402


def main():
    binary, sample, log = sys.argv[1], sys.argv[2], sys.argv[3]
    questions = tt.read_questions(os.path.join(sample, "questions.txt"))
    workdir = tempfile.mkdtemp(prefix="itog-editor-")
    qtxt = os.path.join(workdir, "q.txt")
    shutil.copy(os.path.join(sample, "q.txt"), qtxt)
    ear = tt.Orca(log)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    editor = subprocess.Popen([binary, qtxt], env=env)
    try:
        app = tt.app_on_bus("the editor", editor)
        def find_frame():
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.getRole() == pyatspi.ROLE_FRAME and any(
                        o.name.startswith("Вопрос 1: " + questions[0][0]) for o in walk(w)):
                    return w
            return None
        frame = wait_for("the editor's window showing the sample", find_frame,
                         explain=lambda: "; windows: %r" % [app.getChildAtIndex(i).name for i in range(app.childCount)])

        options = [o for o in walk(frame) if o.name.startswith("Вариант ") and ": " in o.name]
        tt.check_equal("the preview's options", [(o.getRole(), o.name) for o in options],
                       [(pyatspi.ROLE_RADIO_BUTTON, "Вариант %s: %s" % (tt.LETTERS[k], questions[0][1][k]))
                        for k in range(4)])

        items = [o for o in walk(frame) if o.getRole() == pyatspi.ROLE_LIST_ITEM and o.name.startswith("Вопрос ")]
        names = [o.name for o in items]
        for n, (text, _, _) in enumerate(questions, 1):
            want = "Вопрос %d: %s" % (n, text)
            if not any(name == want or name.startswith(want + "; ") for name in names):
                fail("no list item named %r whole; the items: %r" % (want, names))

        # Tab to the right answer: Orca says its label, then its value.
        # Each Tab waits for the focus to move, so on a busy machine no key
        # runs ahead of the editor and no look at the focus is one from before.
        correct = questions[0][2]
        def focused():
            return next((o for o in walk(frame) if o.getState().contains(pyatspi.STATE_FOCUSED)), None)
        now = focused()
        for _ in range(30):
            if now is not None and now.getRole() == pyatspi.ROLE_COMBO_BOX:
                break
            before = tt.identity(now)
            tt.press_key("Tab")
            now = wait_for("the focus to move on Tab",
                           lambda: (lambda f: f if tt.identity(f) not in (None, before) else None)(focused()))
        else:
            fail("Tab never reached the right answer")
        # Orca 43 says the label, then the value; Orca 48 the label, its value
        # and the role in one utterance, ending with the value.
        label = ear.heard("the right answer's label", lambda said: said.startswith("Правильный ответ"))
        if tt.spaced(label).rstrip(".").split()[-1:] != [correct]:
            ear.heard("the right answer " + correct, lambda said: tt.spaced(said).rstrip(".") == correct)
        after = tt.LETTERS[tt.LETTERS.index(correct) + 1]
        tt.press_key("Down")
        ear.heard("the new right answer " + after, lambda said: tt.spaced(said).rstrip(".").split()[-1:] == [after])
        print("editor_speech: the right answer, the preview's options and the list's items as heard (log: %s)"
              % log)
    finally:
        if editor.poll() is None:
            editor.terminate()
            editor.wait(10 * SCALE)
        ear.end()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
