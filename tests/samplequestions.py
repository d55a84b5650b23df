# SPDX-License-Identifier: MIT
"""The sample's questions as the teacher wrote them (sample/questions.txt),
for the scripts that take a whole test and check what they see."""

LETTERS = "АБВГ"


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
