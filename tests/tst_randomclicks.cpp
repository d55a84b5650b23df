// SPDX-License-Identifier: MIT
// Thousands of random sequences of clicks, typing and closed windows on the
// real windows, each checked after every event against a small model of what
// the test must show. A failure prints the seed that replays it:
// ITOG_RANDOM_SEED=<seed> ITOG_RANDOM_SEQUENCES=1 tst_randomclicks

#include "qfixture.h"
#include "windowdriver.h"

#include "logic/letters.h"
#include "platform/toolkit/events.h"
#include "forms/frmbegin.h"
#include "forms/frminstr.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;
using namespace driver;
using windows::frmBegin;
using windows::frmInstr;
using windows::frmTest;

namespace {

// The right letters in question order; the one for question n is at index n - 1.
const QString kCorrect = u"БВАГАБВГАГ"_s;

// Reads a decimal number from the environment. A variable that is unset, malformed or too large
// for 32 bits gives the fallback, while 0 is a valid value and is kept.
quint32 envNumber(const char *name, quint32 fallback)
{
    bool ok = false;
    const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

// What the test window must show, kept apart from the program's own state.
struct Model
{
    // 0 before the first question, 1 to 10 while one is asked, 11 once the result has been called
    // for.
    qint16 nomer = 0;
    bool questEnabled = true;
    bool carded = false;  // the blank card has been drawn in this window
    // Eleven places, so that the question number is itself the index; place 0 stays unused.
    std::array<int, 11> choice{};  // letter k chosen for question n; 0 for none
    std::array<bool, 11> fixed{};
    qint16 right = 0;
    QString fio;
    int selected = 0;  // the option that looks chosen; 0 for none

    // Guards the arrays above: nomer can be 11, one past their last index.
    static bool inRange(qint16 n) { return n >= 1 && n <= 10; }

    // Clears the answers and the count but leaves fio and questEnabled. If the next-question
    // button was disabled, it stays so until the next fix.
    void start()
    {
        carded = true;
        nomer = 0;
        choice.fill(0);
        fixed.fill(false);
        right = 0;
        selected = 0;
    }
    // Moves on only while the button is enabled and a question is left, so at 10 the click changes
    // nothing. Moving on disables the button until fix() enables it.
    void quest()
    {
        if (!questEnabled || nomer < 0 || nomer >= 10)
            return;
        ++nomer;
        questEnabled = false;
        selected = 0;
    }
    // A choice may be changed until it is fixed. With 2 fixed for the current question, a click on
    // option 3 leaves the record alone and 2 looks chosen; outside questions 1 to 10 nothing does.
    void option(int k)
    {
        if (inRange(nomer) && !fixed[nomer])
            choice[nomer] = k;
        // A refused click shows what is recorded instead.
        selected = inRange(nomer) ? choice[nomer] : 0;
    }
    // Fixes the current choice once and counts it if it is right; the fixed flag keeps a second
    // click from counting again. The next question is enabled even when there was nothing to fix,
    // so a question can be skipped.
    void fix()
    {
        if (inRange(nomer) && !fixed[nomer] && choice[nomer]) {
            fixed[nomer] = true;
            if (letters::letter(choice[nomer]) == kCorrect.at(nomer - 1))
                ++right;
        }
        questEnabled = true;
    }
    // Works from any question. At 11 a further question or option is refused, and only start()
    // leads back into the test.
    void itog() { nomer = 11; }
};

// One random sequence: step() acts on the real windows and on the model alike, and check() then
// compares the two. All random choices come from the one seeded generator, so the same seed
// repeats the same events.
class Run
{
public:
    Run(quint32 seed)
        : random_(seed)
    {
    }

    // One random event; returns what it did, for the log.
    QString step()
    {
        // The windows are looked up anew at each step, because the event before may have opened or
        // closed any of them.
        windows::FrmBegin *begin = frmBegin().loaded();
        windows::FrmInstr *instr = frmInstr().loaded();
        windows::FrmTest *test = frmTest().loaded();
        const int roll = int(random_.bounded(100));

        if (test && roll < 80) {
            // cmdQuest is listed twice, so it comes up in two of nine clicks and the sequences get
            // further into the questions.
            static const std::array<const char *, 9> buttons = {
                "cmdBegin", "cmdQuest", "cmdQuest", "Op1", "Op2", "Op3", "Op4", "cmdFix", "cmdItog"};
            const QString name = QString::fromLatin1(buttons[random_.bounded(quint32(buttons.size()))]);
            // Compared before the click, as the click may change the button's state. A result that
            // starts with an exclamation mark is a failure, not a log entry.
            if (model_.questEnabled != control<QPushButton>(test, u"cmdQuest"_s)->isEnabled())
                return u"!cmdQuest enabled differs from the model"_s;
            click(test, name);
            if (name == u"cmdBegin")
                model_.start();
            else if (name == u"cmdQuest")
                model_.quest();
            else if (name.startsWith(u"Op"))
                model_.option(name.back().digitValue());
            else if (name == u"cmdFix")
                model_.fix();
            else
                model_.itog();
            return name;
        }
        // Without a test window the student mostly types and moves on.
        const int typing = test ? 86 : 40;
        // The limits are cumulative. Without a test window, rolls 0 to 39 type a name, 40 to 69
        // press cmdRead, 70 to 94 press cmdInstr and the rest close a window. A roll whose window
        // is not open falls through to the next case.
        const int reading = test ? 89 : 70;
        const int opening = test ? 93 : 95;
        if (test && roll < 83) {
            // The model has no field for this box: typing there must leave everything that check()
            // compares as it was.
            type(control<QLineEdit>(test, u"Text1"_s), u"ё"_s);
            return u"type Text1"_s;
        }
        if (begin && roll < typing) {
            // U+0410 plus 0 to 31 gives one capital letter from А to Я.
            type(begin->txtName(), QString(QChar(char16_t(0x0410 + random_.bounded(32)))));
            return u"type txtName"_s;
        }
        if (begin && roll < reading) {
            click(begin, u"cmdRead"_s);
            return u"cmdRead"_s;
        }
        if (instr && roll < opening) {
            // Both this and the name are taken before the click, which may open the test window
            // and close others. Only a newly opened window starts a new model; one that is already
            // open keeps its progress.
            const bool fresh = !test;
            const QString name = frmBegin().loaded() ? frmBegin().loaded()->txtName()->text() : QString();
            click(instr, u"cmdInstr"_s);
            if (fresh) {
                model_ = Model{};
                model_.fio = name;
            }
            return u"cmdInstr"_s;
        }
        if (roll == 99 && test) {
            click(test, u"cmdEnd"_s);
            // Tells check() that the end was asked for; any other end of the program is a failure.
            ended_ = true;
            return u"cmdEnd"_s;
        }
        // Close one of the open windows with its close box.
        QList<QWidget *> open;
        for (QWidget *w : {static_cast<QWidget *>(begin), static_cast<QWidget *>(instr),
                           static_cast<QWidget *>(test)})
            if (w)
                open << w;
        if (open.isEmpty())
            return u"none open"_s;
        QWidget *w = open.at(int(random_.bounded(quint32(open.size()))));
        // The name is copied first, since the window may be gone once its close box has been used.
        const QString name = w->objectName();
        if (!closeBox(w))
            return u"!close box did not unload "_s + name;
        return u"close "_s + name;
    }

    // Everything the program must hold after any event; empty when it does.
    QString check() const
    {
        if (platform::endStatus() && !ended_)
            return u"the program ended on its own"_s;
        // After cmdEnd the exit status must be 0 and no window may remain visible; there is no
        // test state left to compare.
        if (ended_)
            return platform::endStatus() == std::optional<int>(0) && visibleWindows().isEmpty()
                       ? QString() : u"Конец did not end the program at once"_s;
        const windows::FrmTest *test = frmTest().loaded();
        // Without a test window there is nothing to compare with the model.
        if (!test)
            return {};
        const TestState &s = test->state();
        if (s.nomer < 0 || s.nomer > 11)
            return u"nomer %1 out of 0..11"_s.arg(s.nomer);
        if (s.nomer != model_.nomer)
            return u"nomer %1, expected %2"_s.arg(s.nomer).arg(model_.nomer);
        if (s.kolPrav != model_.right)
            return u"kolPrav %1, but %2 questions were fixed right"_s.arg(s.kolPrav).arg(model_.right);
        if (s.fio != model_.fio)
            return u"fio \"%1\", expected \"%2\""_s.arg(s.fio, model_.fio);
        // The screen never shows a choice that is not recorded.
        for (int k = 1; k <= 4; ++k)
            if (control<QRadioButton>(test, u"Op%1"_s.arg(k))->isChecked() != (k == model_.selected))
                return u"Op%1 looks %2"_s.arg(k).arg(k == model_.selected ? u"not chosen"_s : u"chosen"_s);
        for (qint16 n = 1; n <= 10; ++n) {
            if (s.otvet(n) != letters::letter(model_.choice[n]))
                return u"otvet(%1) is \"%2\""_s.arg(n).arg(s.otvet(n));
            // The card exists only after cmdBegin, but questions can be answered before that, so
            // the recorded answer is compared above and only the squares are skipped.
            if (!model_.carded)
                continue;
            // One red square at most in a column, and only where a fix was made.
            int reds = 0;
            for (int k = 1; k <= 4; ++k) {
                // Samples one point inside the cell: column n is 40 wide, so question 3 is probed
                // at x = 140, 5 below the line given by rowBottom(k).
                const bool red = cardPixel(test, 40 * n + 20, rowBottom(k) + 5) == kRed;
                reds += red ? 1 : 0;
                if (red && !(model_.fixed[n] && model_.choice[n] == k))
                    return u"a red square in column %1, row %2"_s.arg(n).arg(k);
            }
            // The loop has ruled out squares in other rows; this also catches a fixed answer whose
            // square was not drawn.
            if (reds != (model_.fixed[n] ? 1 : 0))
                return u"%1 red squares in column %2"_s.arg(reds).arg(n);
        }
        return {};
    }

    // A sequence also ends when all three windows are closed, as there is nothing left to click.
    bool over() const
    {
        return ended_ || (!frmBegin().loaded() && !frmInstr().loaded() && !frmTest().loaded());
    }

private:
    QRandomGenerator random_;
    Model model_;
    bool ended_ = false;
};

}  // namespace

class TstRandomClicks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        quietRaiseNotes();
        // No event in these sequences should bring up a message box. QFAIL leaves only this
        // callback, but the test is marked as failed.
        platform::setDialogPresenter([](const QString &text) { QFAIL(qPrintable(u"a message box: "_s + text)); });
    }

    void randomSequences()
    {
        fixture::WorkDir dir;
        dir.writeQ(fixture::file(fixture::numbered(kCorrect)));
        const QByteArray bytes = dir.readQ();
        const QDateTime modified = QFileInfo(dir.qtxt()).lastModified();

        const quint32 seed = envNumber("ITOG_RANDOM_SEED", 20261222);
        const quint32 sequences = envNumber("ITOG_RANDOM_SEQUENCES", 3000);
        qint64 events = 0;
        for (quint32 i = 0; i < sequences; ++i) {
            closeAll();
            frmBegin().show();
            // Each sequence has its own seed, so the one printed on a failure repeats that
            // sequence without those before it.
            Run run(seed + i);
            QStringList log;
            // The length, 1 to 120 events, is drawn from a separate generator, so that it takes no
            // number from the one Run uses.
            const int length = 1 + int(QRandomGenerator(seed + i).bounded(120));
            for (int e = 0; e < length && !run.over(); ++e, ++events) {
                log << run.step();
                // A failure found by step() itself is reported without its mark; otherwise the
                // state is checked after every single event.
                QString problem = log.last().startsWith(u'!') ? log.last().mid(1) : run.check();
                QVERIFY2(problem.isEmpty(),
                         qPrintable(u"seed %1: %2\n  after: %3"_s.arg(seed + i).arg(problem, log.join(u", "))));
            }
            QCOMPARE(dir.readQ(), bytes);
        }
        closeAll();
        // One comparison covers all sequences: the questions were read again and again, but the
        // file was not written.
        QCOMPARE(QFileInfo(dir.qtxt()).lastModified(), modified);
        qInfo("%u random sequences, %lld events", sequences, events);
    }
};

// Real windows are created and clicked, so this test needs a full GUI application and a display
// platform.
QTEST_MAIN(TstRandomClicks)
#include "tst_randomclicks.moc"
