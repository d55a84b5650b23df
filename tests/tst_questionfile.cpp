// SPDX-License-Identifier: MIT
#include "logic/questionfile.h"
#include "platform/runtime/programend.h"
#include "qfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs a read of question n and returns how the program was ended, if it was.
std::optional<platform::ProgramEnd> endedBy(qint16 n)
{
    // A read that ends the program throws ProgramEnd out of read(), so close() is then skipped and
    // the caught value carries the status, the dialog flag and the report to the test.
    try {
        QuestionFile file;
        file.read(n);
        file.close();
    } catch (const platform::ProgramEnd &end) {
        return end;
    }
    return std::nullopt;
}

// Each call makes its own QuestionFile, so a test can rewrite q.txt between two calls. A
// ProgramEnd is not caught here and fails the calling test.
VoprosRec readOne(qint16 n)
{
    QuestionFile file;
    VoprosRec rec = file.read(n);
    file.close();
    return rec;
}

}  // namespace

class TstQuestionFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionNIsRecordN()
    {
        fixture::WorkDir dir;
        dir.writeQ(fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
        // A record is 255 bytes of question, four variants of 50 and one letter, 456 in all; ten
        // of them make 4560.
        QCOMPARE(dir.readQ().size(), 4560);
        for (qint16 n = 1; n <= 10; ++n) {
            const VoprosRec rec = readOne(n);
            QCOMPARE(rec.tekst, u"Вопрос %1"_s.arg(n).leftJustified(255, u' '));
            QCOMPARE(rec.variant3, u"Ответ %1.3"_s.arg(n).leftJustified(50, u' '));
        }
        // The letter of question 10 is the last byte of the file.
        QByteArray bytes = dir.readQ();
        // Record 10 starts at 9 × 456 = 4104 and its letter lies 455 bytes further, at 4559. The
        // byte C2 is В in Windows-1251.
        bytes[4559] = '\xC2';
        dir.writeQ(bytes);
        QCOMPARE(readOne(10).pravBukva, u"В"_s);
        // The ninth letter given to the fixture is А; reading it back shows that the change stayed
        // inside record 10.
        QCOMPARE(readOne(9).pravBukva, u"А"_s);
    }

    void fieldsKeepEverySpaceAndFullWidth()
    {
        fixture::WorkDir dir;
        const QString fullTekst = QString(u'Я').repeated(255);
        // ё and Ё lie outside the unbroken А–я range of the code page, so a decoder that only
        // shifts that range would fail here. 25 pairs fill the 50 bytes exactly.
        const QString fullVariant = u"ёЁ"_s.repeated(25);
        dir.writeQ(fixture::record({fullTekst, {u"  слева"_s, fullVariant, u"внутри  два "_s, u""_s}, u"Г"_s}));
        const VoprosRec rec = readOne(1);
        QCOMPARE(rec.tekst, fullTekst);
        // Padding is added on the right only, so leading, inner and trailing spaces of the text
        // all survive.
        QCOMPARE(rec.variant1, u"  слева"_s.leftJustified(50, u' '));
        QCOMPARE(rec.variant2, fullVariant);
        QCOMPARE(rec.variant3, u"внутри  два "_s.leftJustified(50, u' '));
        QCOMPARE(rec.variant4, QString(50, u' '));
        QCOMPARE(rec.pravBukva, u"Г"_s);
    }

    // Bytes beyond the end of the file read as spaces.
    void shortFiles_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("letter");
        QTest::newRow("1 byte") << 1 << 1 << u"В"_s << u" "_s;
        QTest::newRow("455 bytes") << 455 << 1 << u"Вопрос 1"_s << u" "_s;
        // Record 2 starts at offset 456, so a file of 457 bytes holds just its first byte, the В
        // of «Вопрос».
        QTest::newRow("457 bytes, record 2") << 457 << 2 << u"В"_s << u" "_s;
        // Record 3 would start at offset 912, wholly past the end, and still reads as blanks
        // instead of ending the program.
        QTest::newRow("one record, record 3") << 456 << 3 << QString() << u" "_s;
        QTest::newRow("4559 bytes, record 10") << 4559 << 10 << u"Вопрос 10"_s << u" "_s;
        // The one byte after the tenth record must not shift or alter what record 10 gives.
        QTest::newRow("4561 bytes, record 10") << 4561 << 10 << u"Вопрос 10"_s << u"Б"_s;
    }

    void shortFiles()
    {
        QFETCH(int, size);
        QFETCH(int, question);
        QFETCH(QString, tekst);
        QFETCH(QString, letter);
        fixture::WorkDir dir;
        // Eleven letters are passed so that there is a byte 4561 to keep for the longest row.
        QByteArray bytes = fixture::file(fixture::numbered(u"АБВГАБВГАБА"_s)).left(size);
        dir.writeQ(bytes);
        const VoprosRec rec = readOne(qint16(question));
        // The size is compared before trimming, since trimmed() would hide a field that came back
        // shorter than 255.
        QCOMPARE(rec.tekst.size(), 255);
        QCOMPARE(rec.tekst.trimmed(), tekst);
        QCOMPARE(rec.pravBukva, letter);
        // The missing bytes are supplied in memory only; the short file must not be padded on
        // disk.
        QCOMPARE(dir.readQ(), bytes);
    }

    void emptyOrMissingFileEndsTheProgram_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("empty") << false;
        QTest::newRow("missing") << true;
    }

    void emptyOrMissingFileEndsTheProgram()
    {
        QFETCH(bool, missing);
        fixture::WorkDir dir;
        // For the missing row nothing is written, so q.txt does not exist when the read starts.
        if (!missing)
            dir.writeQ({});
        const auto end = endedBy(1);
        QVERIFY(end.has_value());
        QCOMPARE(end->status, 1);
        QVERIFY(end->showDialog);
        QVERIFY(end->report.contains(QDir::toNativeSeparators(dir.qtxt())));
        // The missing file is left behind, empty.
        QVERIFY(QFile::exists(dir.qtxt()));
        QCOMPARE(QFileInfo(dir.qtxt()).size(), 0);
    }

    // What is no file to read is reported and never waited on.
    void notARegularFileIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << u"folder"_s << u"это папка"_s;
        if (fixture::hasPathPipes())
            QTest::newRow("pipe") << u"pipe"_s << u"это не обычный файл"_s;
    }

    void notARegularFileIsReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        fixture::WorkDir dir;
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"q.txt"_s));
        else
            QVERIFY(fixture::makePipe(dir.qtxt()));
        // Nobody opens the other end of the pipe, so a plain blocking open for reading would hang
        // the test here.
        const auto end = endedBy(1);
        QVERIFY(end.has_value());
        QCOMPARE(end->status, 1);
        QVERIFY(end->showDialog);
        QVERIFY2(end->report.contains(QDir::toNativeSeparators(dir.qtxt())) && end->report.contains(reason), qPrintable(end->report));
    }

    void readOnlyFileIsReadAndNeverChanged()
    {
        fixture::WorkDir dir;
        const QByteArray bytes = fixture::file(fixture::numbered(u"ГГГГГГГГГГ"_s));
        dir.writeQ(bytes);
        // With the write permission gone, an open that insists on writing would fail, so the read
        // has to manage without it.
        QVERIFY(QFile::setPermissions(dir.qtxt(), QFile::ReadOwner | QFile::ReadGroup));
        const QDateTime before = QFileInfo(dir.qtxt()).lastModified();
        QCOMPARE(readOne(4).pravBukva, u"Г"_s);
        QCOMPARE(dir.readQ(), bytes);
        // Equal bytes alone would not reveal a rewrite with the same content; the modification
        // time does.
        QCOMPARE(QFileInfo(dir.qtxt()).lastModified(), before);
        // Write permission is given back before the folder goes away, because Windows refuses to
        // delete a read-only file.
        QVERIFY(QFile::setPermissions(dir.qtxt(), QFile::ReadOwner | QFile::WriteOwner));
    }
};

// No window is needed, so the tests run under QCoreApplication and work without a display.
QTEST_GUILESS_MAIN(TstQuestionFile)
#include "tst_questionfile.moc"
