// SPDX-License-Identifier: MIT
#pragma once

#include "logic/voprosrec.h"

#include <QString>

#include <array>
#include <functional>

// The five texts that vopros hands out for display, already trimmed.
struct QuestionTexts
{
    QString tekst;                   // for the question box
    std::array<QString, 4> variants;  // for the option buttons "А" to "Г"

    // The five in display order: 0 the question, 1 to 4 the variants.
    const QString &text(int i) const { return i == 0 ? tekst : variants[std::size_t(i - 1)]; }
    QString &text(int i) { return i == 0 ? tekst : variants[std::size_t(i - 1)]; }
};

using ShowQuestion = std::function<void(const QuestionTexts &)>;

struct VoprosRec;

// The texts of rec as the test window shows them: spaces trimmed at both ends.
QuestionTexts questionTexts(const VoprosRec &rec);

// Adds one to a 16-bit counter unless that would overflow; false (and the
// counter unchanged) when it would.
bool checkedIncrement(qint16 &counter);

// The state of one running test. The variables are read and written directly
// by the test window and the card, as the procedures of the test need.
// Questions are numbered 1 to 10; a request for any other number is ignored,
// so nothing is ever written outside the ten slots.
class TestState
{
public:
    static constexpr qint16 kQuestions = qtxt::kQuestions;

    qint16 nomer = 0;  // the question on display; the card also counts with it
    QString fio;       // the student's surname and name
    qint16 kolPrav = 0;

    // The letter chosen for question n, or empty.
    QString otvet(qint16 n) const;
    // The correct letter read for question n, untrimmed, or empty while unread.
    QString pravOtvet(qint16 n) const;
    // Whether question n has been fixed with a letter: its answer is then final.
    bool isFixed(qint16 n) const;

    // Reads record n of q.txt, hands its trimmed texts to show and stores its
    // letter in pravOtvet(n). An empty q.txt ends the program here.
    void vopros(const qint16 &n, const ShowQuestion &show);

    // A new test: both counters to 0 and every letter and fix forgotten.
    void reset();

    // The next question: nomer + 1, then vopros nomer. Refused (false, nothing
    // read or shown) when question 10 or the total has been reached.
    bool nextQuestion(const ShowQuestion &show);

    // The student's choice for the current question, until it is fixed.
    void recordChoice(const QString &letter);

    // Fixes the current question's answer: one more correct answer when the
    // chosen letter is the correct one. Without a chosen letter nothing is fixed.
    void score();

    static bool inRange(qint16 n) { return n >= 1 && n <= kQuestions; }

private:
    std::array<QString, kQuestions> otvet_;
    std::array<QString, kQuestions> pravOtvet_;
    std::array<bool, kQuestions> fixed_{};
};
