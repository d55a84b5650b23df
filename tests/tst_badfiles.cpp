// SPDX-License-Identifier: MIT
// Bad question files, each taken through a whole test in the real windows:
// the program ends only where it must, never crashes, and never writes q.txt.

#include "qfixture.h"
#include "windowdriver.h"

#include "logic/letters.h"
#include "platform/toolkit/events.h"
#include "platform/toolkit/picturebox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace driver;

namespace {

// Gives one 456-byte record per letter, so ten letters make 4560 bytes. With the default letters
// "А" is the right answer to questions 1, 5 and 9.
QByteArray tenRecords(const QString &letters = u"АБВГАБВГАБ"_s)
{
    return fixture::file(fixture::numbered(letters));
}

// One row of the test. The rows are aggregate initialisers, so the order of the fields matters,
// and a row may stop early and keep the defaults of the rest.
struct BadFile
{
    const char *name;
    // Left empty for "missing", whose folder then starts without any q.txt.
    std::function<void(const fixture::WorkDir &)> prepare;
    // Runs just before question `n` is asked; may change q.txt behind the quiz's back.
    std::function<void(const fixture::WorkDir &, int n)> between;
    int endsAt = 0;        // the question whose asking ends the program; 0 for none
    bool dialog = false;   // the end is reported in a message box
    // A null string, as {} gives, leaves the text unchecked.
    QString firstText;     // what question 1 shows
    bool pipe = false;     // needs a pipe at a file's path, which Windows has not
    bool deletes = false;  // deletes q.txt, which the quiz's mark holds open
};

// A row's `between` runs before every question, so this writes only when the question about to be
// asked is the chosen one.
void writeAt(const fixture::WorkDir &dir, int n, int when, const QByteArray &bytes)
{
    if (n == when)
        dir.writeQ(bytes);
}

// Built once on first use. The data function passes only an index into this list, so both it and
// the test must see the same rows in the same order.
const QList<BadFile> &badFiles()
{
    static const QList<BadFile> cases = [] {
        // The returned function keeps its own copy of the bytes, since it runs long after this
        // builder has returned.
        const auto bytes = [](QByteArray b) { return [b](const fixture::WorkDir &d) { d.writeQ(b); }; };
        // A fixed seed makes the same noise on every run, so a failure can be repeated.
        QRandomGenerator random(20261222);
        QByteArray noise(4560, '\0');
        for (char &c : noise)
            c = static_cast<char>(random.bounded(256));
        const QByteArray ten = tenRecords();
        QByteArray huge;
        // Adds whole sets of ten until 10 MiB is reached: 2300 sets, 10,488,000 bytes, so the file
        // still ends on a record boundary.
        while (huge.size() < 10 * 1024 * 1024)
            huge += ten;
        return QList<BadFile>{
            {"missing", {}, {}, 1, true, {}},
            {"empty", bytes({}), {}, 1, true, {}},
            {"1 byte", bytes(ten.left(1)), {}, 0, false, u"В"_s},
            {"455 bytes", bytes(ten.left(455)), {}, 0, false, u"Вопрос 1"_s},
            {"457 bytes", bytes(ten.left(457)), {}, 0, false, u"Вопрос 1"_s},
            {"4559 bytes", bytes(ten.left(4559)), {}, 0, false, u"Вопрос 1"_s},
            {"4561 bytes", bytes(ten + 'x'), {}, 0, false, u"Вопрос 1"_s},
            {"10 MB", bytes(huge), {}, 0, false, u"Вопрос 1"_s},
            {"random bytes", bytes(noise), {}, 0, false, {}},
            {"all 0x00", bytes(QByteArray(4560, '\0')), {}, 0, false, QString(255, QChar(0))},
            {"all 0xFF", bytes(QByteArray(4560, '\xFF')), {}, 0, false, QString(255, u'я')},
            {"Latin look-alike letters", bytes(tenRecords(u"ABCEHKMOPT"_s)), {}, 0, false, u"Вопрос 1"_s},
            {"a folder named q.txt", [](const fixture::WorkDir &d) { QDir(d.path()).mkdir(u"q.txt"_s); },
             {}, 1, true, {}},
            {"a pipe named q.txt", [](const fixture::WorkDir &d) { QVERIFY(fixture::makePipe(d.qtxt())); },
             {}, 1, true, {}, true},
            {"read-only q.txt",
             [ten](const fixture::WorkDir &d) {
                 // Written before the permissions change, because afterwards the file could not be
                 // opened for writing.
                 d.writeQ(ten);
                 QFile::setPermissions(d.qtxt(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             },
             {}, 0, false, u"Вопрос 1"_s},
            {"replaced before question 5", bytes(ten),
             [](const fixture::WorkDir &d, int n) { writeAt(d, n, 5, tenRecords(u"ГГГГГГГГГГ"_s)); }, 0, false,
             u"Вопрос 1"_s},
            {"shortened to nothing before question 3", bytes(ten),
             [](const fixture::WorkDir &d, int n) { writeAt(d, n, 3, {}); }, 3, true, u"Вопрос 1"_s},
            {"shortened to two records before question 4", bytes(ten),
             [ten](const fixture::WorkDir &d, int n) { writeAt(d, n, 4, ten.left(912)); }, 0, false,
             u"Вопрос 1"_s},
            {"deleted before question 6", bytes(ten),
             [](const fixture::WorkDir &d, int n) {
                 if (n == 6)
                     QFile::remove(d.qtxt());
             },
             6, true, u"Вопрос 1"_s, false, true},
        };
    }();
    return cases;
}

// What the quiz may not change: the bytes and the time of change of q.txt.
struct Snapshot
{
    // True only for a regular file; a folder or a pipe counts as absent here and leaves the other
    // two fields empty, so two snapshots of it compare equal.
    bool exists = false;
    QByteArray bytes;
    QDateTime modified;

    static Snapshot of(const fixture::WorkDir &dir)
    {
        const QFileInfo info(dir.qtxt());
        return {info.isFile(), dir.readQ(), info.isFile() ? info.lastModified() : QDateTime()};
    }
    // Compares the time as well, so rewriting q.txt with identical bytes also counts as a change
    // once the clock has moved on.
    bool operator==(const Snapshot &) const = default;
};

}  // namespace

class TstBadFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Collects the messages instead of showing them, so no box waits for a click and the test
        // can count them.
        platform::setDialogPresenter([this](const QString &text) { dialogs_ << text; });
    }

    void cleanup()
    {
        // Runs after each row, so no window or message carries over into the next one's checks.
        closeAll();
        dialogs_.clear();
    }

    void wholeTest_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < badFiles().size(); ++i)
            if (!badFiles().at(i).pipe || fixture::hasPathPipes())
                QTest::newRow(badFiles().at(i).name) << i;
    }

    void wholeTest()
    {
        QFETCH(int, index);
        const BadFile &bad = badFiles().at(index);
        if (bad.deletes && fixture::keepsDeletedOpenFiles())
            QSKIP("here a deleted file held open stays readable under its name, so the quiz goes on with it");
        fixture::WorkDir dir;
        if (bad.prepare)
            bad.prepare(dir);
        // Taken before the program starts, since the run itself may create q.txt. A folder or a
        // pipe of that name counts as present.
        const bool wasMissing = !QFileInfo::exists(dir.qtxt());

        windows::FrmTest *test = openTest(u"Ученик"_s);
        QVERIFY(test);
        click(test, u"cmdBegin"_s);
        Snapshot before = Snapshot::of(dir);
        int fixedRight = 0;
        int endedAt = 0;
        for (int n = 1; n <= 10 && !endedAt; ++n) {
            if (bad.between) {
                bad.between(dir, n);
                // The test has just changed the file itself, so the baseline is taken again;
                // otherwise that change would be blamed on the quiz.
                before = Snapshot::of(dir);
            }
            click(test, u"cmdQuest"_s);
            if (platform::endStatus()) {
                endedAt = n;
                break;
            }
            QCOMPARE(test->state().nomer, qint16(n));
            if (n == 1 && !bad.firstText.isNull())
                QCOMPARE(control<QLineEdit>(test, u"Text1"_s)->text(), bad.firstText);
            click(test, u"Op1"_s);
            click(test, u"cmdFix"_s);
            // Op1 answers "А" each time, so the expected score rises only when the letter the quiz
            // holds for this question is the Cyrillic "А". The Latin "A" of the look-alike row
            // does not count.
            fixedRight += test->state().pravOtvet(qint16(n)) == u"А"_s ? 1 : 0;
            QCOMPARE(test->state().kolPrav, qint16(fixedRight));
            QCOMPARE(Snapshot::of(dir), before);
        }

        // Also catches a program that ends when it should not: both values are 0 when all ten
        // questions were asked.
        QCOMPARE(endedAt, bad.endsAt);
        if (endedAt) {
            QCOMPARE(platform::endStatus(), std::optional<int>(1));
            QVERIFY(visibleWindows().isEmpty());
            QCOMPARE(dialogs_.size(), bad.dialog ? 1 : 0);
            // A file there but unreadable: the student is told whom to call.
            if (bad.dialog && !dialogs_.first().contains(u"Попросите учителя положить"_s))
                QVERIFY2(dialogs_.first().endsWith(u". Позовите учителя."_s), qPrintable(dialogs_.first()));
        } else {
            click(test, u"cmdItog"_s);
            QVERIFY(!platform::endStatus());
            QCOMPARE(test->state().nomer, qint16(11));
            const QStringList lines = control<platform::PictureBox>(test, u"P2"_s)->printedLines();
            // The space after %1 belongs to the expected text, as a printed number is followed by
            // one.
            QCOMPARE(lines.last(), u"Количество ваших правильных ответов %1 "_s.arg(fixedRight));
            // A letter that is none of the four capitals gets no cross.
            for (int n = 1; n <= 10; ++n) {
                // The two strokes of a cross meet in the middle of its cell, so one pixel for each
                // of the four rows is enough. For question 3 these lie at x = 140.
                if (!letters::index(test->state().pravOtvet(qint16(n))))
                    for (int k = 1; k <= 4; ++k)
                        QVERIFY(cardPixel(test, 40 * n + 20, rowBottom(k) + 18) != kBlue);
            }
        }

        // q.txt is never written; the one file ever made is the empty q.txt
        // when it was missing.
        const Snapshot after = Snapshot::of(dir);
        // The second case is the file deleted before question 6: it was there at the start but
        // gone in the last snapshot. A file shortened to nothing still exists, so it must stay
        // unchanged, and so must a folder.
        if (wasMissing || (bad.between && endedAt && !before.exists)) {
            QVERIFY(after.exists);
            QCOMPARE(after.bytes, QByteArray());
        } else {
            QCOMPARE(after, before);
        }
        // Hidden and System are needed to list everything: without System a pipe would be left
        // out, and a stray hidden file would go unnoticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{u"q.txt"_s});
    }

private:
    // Filled by the presenter set in initTestCase and emptied after each row, so its size is the
    // number of messages of the current row.
    QStringList dialogs_;
};

QTEST_MAIN(TstBadFiles)
#include "tst_badfiles.moc"
