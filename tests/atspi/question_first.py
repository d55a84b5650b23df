#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a blind student hears after «Задать вопрос», with Orca listening.

Run inside stack.py, with a window manager or without one. The sample's ten
questions are taken by keys, answered В, Г, А, Б in turn, so questions 2, 6
and 10 follow an answer В. After each Space on «Задать вопрос» it checks in
Orca's speech log that:

- the first thing Orca says after the key (its echo of the key aside) is the
  new question with its number and its four variants, with nothing for the
  old question or for a control before it (the one word naming the kind of
  message, which Orca 48 says as an utterance of its own, aside);
- nothing is said after it, nor is it stopped, until the student's next
  key: no focus announcement cuts it short;
- the question came within the allowed delay of the key: one second on an
  idle machine, stretched by the machine's load (the load average over the
  processors, when above one).

It prints each delay, their median and worst, and what Orca said for the
last question whole.

Usage: question_first.py QUIZ SAMPLE_DIR SPEECH_LOG
"""

import json
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import take_test as tt  # noqa: E402
from take_test import LETTERS, fail, pyatspi, wait_for  # noqa: E402
from student_desktop import Student  # noqa: E402

ANSWERS = "ВГАБ"
ASK = "Задать вопрос"


def log_entries(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.endswith("\n")]


def allowed_delay():
    """One second, stretched by the load of the machine when it is busy."""
    load = os.getloadavg()[0] / (os.cpu_count() or 1)
    return max(1.0, load)


def main():
    binary, sample, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
    questions = tt.read_questions(os.path.join(sample, "questions.txt"))
    workdir = tempfile.mkdtemp(prefix="itog-first-")
    shutil.copy(os.path.join(sample, "q.txt"), os.path.join(workdir, "q.txt"))
    ear = tt.Orca(log_path)
    delays = []
    with tt.quiz_in(binary, workdir, ear) as quiz:
        student = Student(quiz, ear)
        begin = quiz.window("Регистрация")
        student.take_focus(begin)
        student.type_name(begin, "Фамилия и имя")
        student.press(begin, "Читать инструкцию")
        instr = quiz.window("Инструкция к тесту")
        student.take_focus(instr)
        student.press(instr, "Перейти к тестированию")
        test = quiz.window("Тест")
        student.take_focus(test)
        student.press(test, "Старт")
        ear.heard("the start", lambda said: "Начат новый тест" in said)

        last = None
        for n, (tekst, variants, _) in enumerate(questions, start=1):
            names = ["Вариант %s: %s" % (LETTERS[k], variants[k]) for k in range(4)]
            question = tt.spaced("\n".join(["Вопрос %d" % n, tekst] + names))
            # Tab to the button as the student does, then Space.
            student.focus(ASK)
            ear.heard(ASK, lambda said: said.startswith(ASK))
            pressed = time.monotonic()
            tt.press_key("space")
            ear.heard_text("question %d" % n, question)

            after = [e for e in log_entries(log_path) if e["t"] >= pressed]
            spoken = [i for i, e in enumerate(after) if "speak" in e]
            first = after[spoken[0]]
            said_first = tt.spaced(first["speak"])
            # Orca may name the kind of message (one word) before its text:
            # Orca 43 in the same utterance, Orca 48 as an utterance of its
            # own just before it. Either is one announcement; anything else
            # said first is not.
            if (len(said_first.split()) == 1 and len(spoken) > 1
                    and after[spoken[1]]["speak"].strip()):
                role_word = said_first
                first = after[spoken[1]]
                said_first = tt.spaced(role_word + " " + first["speak"])
            at = said_first.find(question)
            if at < 0 or len(said_first[:at].split()) > 1:
                fail("question %d: Orca said %r first, before the question; then %r"
                     % (n, after[spoken[0]]["speak"], [after[i]["speak"] for i in spoken[1:4]]))
            delays.append(first["t"] - pressed)
            last = first["speak"]

            k = LETTERS.index(ANSWERS[(n - 1) % 4])
            key_at = time.monotonic()
            student.choose(test, k, names[k])
            # What the quiz had Orca say after the question is logged before
            # Orca stops its speech for the next key (and echoes it).
            def echoed():
                entries = log_entries(log_path)
                start = entries.index(first) + 1
                return next(((entries, start, i) for i in range(start, len(entries))
                             if ("key" in entries[i] or "stop" in entries[i]) and entries[i]["t"] >= key_at),
                            None)
            entries, start, echo = wait_for("Orca's stop or echo for the key after question %d" % n, echoed)
            rest = entries[start:echo]
            if rest:
                fail("question %d: after the question, before the next key, Orca went on: %r" % (n, rest))
            student.press(test, "Фиксация ответа")
            ear.heard_text("the fixed answer of question %d" % n, "Зафиксирован ответ. " + names[k])

    limit = allowed_delay()
    print("question_first: window manager %s; delays from the key to the question, s: %s"
          % (os.environ.get("ITOG_WM"), ", ".join("%.2f" % d for d in delays)))
    print("question_first: median %.2f s, worst %.2f s (allowed %.2f s)"
          % (statistics.median(delays), max(delays), limit))
    print("question_first: Orca said for question 10: %r" % last)
    slow = [(n, d) for n, d in enumerate(delays, start=1) if d > limit]
    if slow:
        fail("questions spoken later than %.2f s after the key: %r" % (limit, slow))


if __name__ == "__main__":
    main()
