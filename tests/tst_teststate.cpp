// SPDX-License-Identifier: MIT
#include "logic/teststate.h"
#include "platform/runtime/programend.h"
#include "qfixture.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Plays a script against the state: a Cyrillic capital or a Latin letter is a
// choice, 'F' fixes (Score), 'N' asks the next question. Returns kolPrav.
qint16 play(TestState &state, const QString &script)
{
    // Characters act strictly left to right on the same state, so "БГF" records Б, replaces it
    // with Г and only then fixes. Whether 'N' got a question is not checked here; a refusal shows
    // only in the state afterwards.
    for (const QChar c : script) {
        if (c == u'F')
            state.score();
        else if (c == u'N')
            state.nextQuestion({});
        else
            state.recordChoice(QString(c));
    }
    // This is the running total since the last reset, not what this script added, so a second call
    // on one state counts on from the first.
    return state.kolPrav;
}

}  // namespace

// Together the cases pin the order of steps in nextQuestion: refuse past ten, count up, read the
// file, show the texts, then store the correct letter. Every case that reads questions makes its
// own folder and state, so none depends on another having run.
class TstTestState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstQuestionFromProgramStart()
    {
        fixture::WorkDir dir;
        // The blanks are deliberate: those around each text must be gone when it is shown, while
        // the two spaces inside the question must stay.
        dir.writeQ(fixture::record({u"  Сколько  будет 2+2?  "_s,
                                    {u" три"_s, u"четыре "_s, u"  пять  "_s, u"шесть"_s},
                                    u"Б"_s}));
        TestState state;
        QuestionTexts shown;
        int calls = 0;
        QVERIFY(state.nextQuestion([&](const QuestionTexts &texts) {
            // The texts are on display before the correct letter is stored.
            QCOMPARE(state.pravOtvet(1), QString());
            // Reached only if the comparison above held: a failing QCOMPARE leaves the lambda, not
            // the test, and the count of calls then stays 0 and fails below.
            shown = texts;
            ++calls;
        }));
        QCOMPARE(calls, 1);
        QCOMPARE(state.nomer, qint16(1));
        QCOMPARE(state.kolPrav, qint16(0));
        QCOMPARE(shown.tekst, u"Сколько  будет 2+2?"_s);
        QCOMPARE(shown.variants, (std::array<QString, 4>{u"три"_s, u"четыре"_s, u"пять"_s, u"шесть"_s}));
        QCOMPARE(state.pravOtvet(1), u"Б"_s);
    }

    // Each script runs on question 1 after it has been asked.
    void scoring_data()
    {
        QTest::addColumn<QString>("letter");  // the correct letter in the file
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("kolPrav");
        QTest::addColumn<QString>("otvet");
        QTest::newRow("change of mind before the fix") << u"Г"_s << u"БГF"_s << 1 << u"Г"_s;
        QTest::newRow("a second fix scores nothing more") << u"А"_s << u"АFF"_s << 1 << u"А"_s;
        // Б is fixed first, so the later В, though correct, is not recorded and the second F adds
        // nothing.
        QTest::newRow("a fixed answer is final") << u"В"_s << u"БFВF"_s << 0 << u"Б"_s;
        // The first F finds no choice and must leave the question open, or the В after it could
        // not score.
        QTest::newRow("a fix without a choice fixes nothing") << u"В"_s << u"FВF"_s << 1 << u"В"_s;
        QTest::newRow("no choice at all") << u"А"_s << u"F"_s << 0 << QString();
        // The two letters look alike but are different characters, U+0041 in the file and U+0410
        // in the script.
        QTest::newRow("Latin A is not А") << u"A"_s << u"АF"_s << 0 << u"А"_s;
        QTest::newRow("small а is not А") << u"а"_s << u"АF"_s << 0 << u"А"_s;
        QTest::newRow("a space never scores") << u" "_s << u"ГF"_s << 0 << u"Г"_s;
    }

    void scoring()
    {
        QFETCH(QString, letter);
        QFETCH(QString, script);
        QFETCH(int, kolPrav);
        QFETCH(QString, otvet);
        fixture::WorkDir dir;
        dir.writeQ(fixture::record({u"Вопрос"_s, {u"1"_s, u"2"_s, u"3"_s, u"4"_s}, letter}));
        TestState state;
        // Question 1 has to be asked first: while nomer is 0, choices and fixes are ignored.
        QVERIFY(state.nextQuestion({}));
        QCOMPARE(play(state, script), qint16(kolPrav));
        QCOMPARE(state.otvet(1), otvet);
        // The letter is kept just as the file has it, even the lone space of the last row.
        QCOMPARE(state.pravOtvet(1), letter);
    }

    void wholeTestAndItsLimits()
    {
        fixture::WorkDir dir;
        // The script answers А, А, В, В in turn against А, Б, В, Г, so the odd questions score and
        // the even ones do not.
        dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
        TestState state;
        // Right, wrong, right ... : five correct answers of ten.
        const qint16 kol = play(state, u"NАF NАF NВF NВF NАF NАF NВF NВF NАF NАF"_s.remove(u' '));
        QCOMPARE(kol, qint16(5));
        QCOMPARE(state.nomer, qint16(10));

        // An eleventh question is refused: nothing read, nothing shown.
        bool shown = false;
        QVERIFY(!state.nextQuestion([&](const QuestionTexts &) { shown = true; }));
        QVERIFY(!shown);
        QCOMPARE(state.nomer, qint16(10));

        // Outside 1 to 10 (as after the total) choices and fixes are ignored.
        state.nomer = 11;
        QVERIFY(!state.nextQuestion({}));
        QCOMPARE(state.nomer, qint16(11));
        play(state, u"ГFБF"_s);
        state.nomer = 0;
        play(state, u"ГFБF"_s);
        // Neither script at 11 or at 0 moved the count.
        QCOMPARE(state.kolPrav, qint16(5));
        QCOMPARE(state.otvet(0), QString());
        QCOMPARE(state.otvet(11), QString());
        QCOMPARE(state.otvet(1), u"А"_s);

        // A new test starts clean.
        state.fio = u"Иванов Иван"_s;
        state.reset();
        QCOMPARE(state.nomer, qint16(0));
        QCOMPARE(state.kolPrav, qint16(0));
        // The name is the one thing set here that outlives reset.
        QCOMPARE(state.fio, u"Иванов Иван"_s);
        for (qint16 n = 1; n <= 10; ++n) {
            QCOMPARE(state.otvet(n), QString());
            QCOMPARE(state.pravOtvet(n), QString());
            QVERIFY(!state.isFixed(n));
        }
        // Question 1 is asked again and its letter is again А, so an answer left from the last
        // test would score 1 here.
        QCOMPARE(play(state, u"NF"_s), qint16(0));  // no letters of the last test remain
        QCOMPARE(play(state, u"АF"_s), qint16(1));
    }

    void fileIsReadAnewForEveryQuestion()
    {
        fixture::WorkDir dir;
        dir.writeQ(fixture::file(fixture::numbered(u"АА"_s)));
        TestState state;
        QVERIFY(state.nextQuestion({}));
        dir.writeQ(fixture::file(fixture::numbered(u"ББ"_s)));
        QString tekst;
        QVERIFY(state.nextQuestion([&](const QuestionTexts &t) { tekst = t.tekst; }));
        // The second question comes from the rewritten file and is found by its number, not by
        // where the first reading stopped.
        QCOMPARE(tekst, u"Вопрос 2"_s);
        // The letter stored when question 1 was asked is not touched by the later reading.
        QCOMPARE(state.pravOtvet(1), u"А"_s);
        QCOMPARE(state.pravOtvet(2), u"Б"_s);
    }

    void emptyFileEndsAfterTheIncrement()
    {
        fixture::WorkDir dir;
        dir.writeQ(fixture::file(fixture::numbered(u"А"_s)));
        TestState state;
        QVERIFY(state.nextQuestion({}));
        dir.writeQ({});
        bool shown = false;
        QVERIFY_THROWS_EXCEPTION(platform::ProgramEnd,
                                 state.nextQuestion([&](const QuestionTexts &) { shown = true; }));
        QVERIFY(!shown);
        // The number went from 1 to 2 before the file was found empty, and the exception does not
        // take it back.
        QCOMPARE(state.nomer, qint16(2));
        QCOMPARE(state.pravOtvet(2), QString());
    }

    void sixteenBitOverflowIsRefused()
    {
        // One below the limit: the first step reaches 32767 and succeeds, the second must return
        // false and leave 32767 rather than wrap to a negative number.
        qint16 counter = std::numeric_limits<qint16>::max() - 1;
        QVERIFY(checkedIncrement(counter));
        QCOMPARE(counter, std::numeric_limits<qint16>::max());
        QVERIFY(!checkedIncrement(counter));
        QCOMPARE(counter, std::numeric_limits<qint16>::max());
    }
};

QTEST_GUILESS_MAIN(TstTestState)
#include "tst_teststate.moc"
