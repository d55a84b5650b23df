// SPDX-License-Identifier: MIT
#include "teststate.h"

#include "logic/questionfile.h"
#include "platform/text/text.h"

#include <limits>

// Fills the variants from 1-based letters into 0-based slots, so variant(1) lands in variants[0].
QuestionTexts questionTexts(const VoprosRec &rec)
{
    QuestionTexts texts;
    texts.tekst = platform::trim(rec.tekst);
    for (int k = 1; k <= 4; ++k)
        texts.variants[k - 1] = platform::trim(rec.variant(k));
    return texts;
}

bool checkedIncrement(qint16 &counter)
{
    // Tested before adding, because a qint16 one past 32767 would wrap round to -32768.
    if (counter == std::numeric_limits<qint16>::max())
        return false;
    ++counter;
    return true;
}

QString TestState::otvet(qint16 n) const
{
    return inRange(n) ? otvet_[n - 1] : QString();
}

QString TestState::pravOtvet(qint16 n) const
{
    return inRange(n) ? pravOtvet_[n - 1] : QString();
}

bool TestState::isFixed(qint16 n) const
{
    return inRange(n) && fixed_[n - 1];
}

void TestState::vopros(const qint16 &n, const ShowQuestion &show)
{
    if (!inRange(n))
        return;
    QuestionFile file;
    const VoprosRec rec = file.read(n);
    if (show)
        show(questionTexts(rec));
    // Stored as decoded, so score compares the choice with the file's exact character.
    pravOtvet_[n - 1] = rec.pravBukva;
    file.close();
}

void TestState::reset()
{
    nomer = 0;
    kolPrav = 0;
    otvet_.fill({});
    pravOtvet_.fill({});
    fixed_.fill(false);
}

bool TestState::nextQuestion(const ShowQuestion &show)
{
    // The range is tested before the counter moves, so a refusal leaves nomer alone: 9 becomes 10
    // and reads record 10, while 10 stays 10. The lower bound is there because nomer is public.
    if (nomer < 0 || nomer >= kQuestions || !checkedIncrement(nomer))
        return false;
    vopros(nomer, show);
    return true;
}

void TestState::recordChoice(const QString &letter)
{
    if (!inRange(nomer) || fixed_[nomer - 1])
        return;
    otvet_[nomer - 1] = letter;
}

void TestState::score()
{
    // A second call for a fixed question ends here, so one question adds at most one to kolPrav.
    // Turning away an empty choice also keeps it from matching the empty letter of an unread
    // question.
    if (!inRange(nomer) || fixed_[nomer - 1] || otvet_[nomer - 1].isEmpty())
        return;
    fixed_[nomer - 1] = true;
    if (pravOtvet_[nomer - 1] == otvet_[nomer - 1])
        checkedIncrement(kolPrav);
}
