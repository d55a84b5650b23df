// SPDX-License-Identifier: MIT
// The editor's file session without a window: what a save leaves of the file
// being edited, its recovery copy and the file on disk when the write fails
// in each way the safe write can fail, and the copy of the old bytes that a
// write in place cut short by a crash leaves.

#include "editor/filesession.h"
#ifndef Q_OS_WIN
#include "crashedwrite.h"
#endif
#include "faultywrite.h"
#include "qfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using fixture::readFile;

using fixture::writeFile;

qsizetype recoveryCopies()
{
    return QDir(editor::Recovery::folder()).entryList({u"*.json"_s}, QDir::Files).size();
}

}  // namespace

class TestFileSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void saveAsOutcomes_data();
    void saveAsOutcomes();
#ifndef Q_OS_WIN
    void unfinishedWriteIsOffered_data();
    void unfinishedWriteIsOffered();
#endif

private:
    QTemporaryDir home_;
};

void TestFileSession::initTestCase()
{
    QVERIFY(home_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(u"data"_s)));
    QCoreApplication::setOrganizationName(u"itogtest"_s);
    QCoreApplication::setApplicationName(u"itogtest-editor"_s);
    QVERIFY(editor::Recovery::folder().startsWith(home_.path()));
}

void TestFileSession::cleanup()
{
    // Each case starts with no copies of old bytes.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/itogtest/backups"_s)
        .removeRecursively();
}

void TestFileSession::saveAsOutcomes_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("oldKept");
    QTest::newRow("written") << int(faults::Write::None) << false;
    QTest::newRow("the write fails") << int(faults::Write::Fails) << true;
    QTest::newRow("the put-back fails") << int(faults::Write::PutBackFails) << false;
    QTest::newRow("the folder goes") << int(faults::Write::FolderGoes) << false;
}

// The work on one class's q.txt saved as another class's q.txt, which is
// there already. Only a save that was written moves the session to the new
// file and ends the recovery copy; any other leaves the session on the file
// it had, with the copy, and says whether the other file is as it was.
void TestFileSession::saveAsOutcomes()
{
    QFETCH(int, fault);
    QFETCH(bool, oldKept);

    QTemporaryDir root;
    const QString first = root.filePath(u"8А/q.txt"_s);
    const QString second = root.filePath(u"8Б/q.txt"_s);
    QVERIFY(QDir().mkpath(root.filePath(u"8А"_s)) && QDir().mkpath(root.filePath(u"8Б"_s)));
    const QByteArray ours = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    const QByteArray theirs = fixture::file(fixture::numbered(u"ББББББББББ"_s));
    writeFile(first, ours);
    writeFile(second, theirs);

    editor::FileSession session;
    const editor::Opened opened = session.read(first);
    QCOMPARE(opened.result, editor::Opened::Read);
    session.take(opened);
    editor::QuestionSet set = opened.loaded.set;
    set[0].texts[0] = u"Вопрос 1 (изменён)"_s;
    QCOMPARE(session.writeRecovery(set), QString());
    QCOMPARE(recoveryCopies(), 1);
    const QByteArray saved = editor::encode(set).bytes;

    session.setWriter(faults::writer(faults::Write(fault)));
    const editor::Written written = session.save(second, saved);
    if (faults::Write(fault) == faults::Write::None) {
        QVERIFY(written.done);
        QCOMPARE(written.reason, QString());
        QCOMPARE(readFile(second), saved);
        QCOMPARE(session.path(), QFileInfo(second).absoluteFilePath());
        QVERIFY(!session.changedOnDisk());
        QCOMPARE(recoveryCopies(), 0);
        return;
    }
    QVERIFY(!written.done);
    QVERIFY(!written.reason.isEmpty());
    QCOMPARE(written.oldKept, oldKept);
    if (oldKept)
        QCOMPARE(readFile(second), theirs);
    QCOMPARE(session.path(), QFileInfo(first).absoluteFilePath());
    QCOMPARE(readFile(first), ours);
    QVERIFY(!session.changedOnDisk());
    QCOMPARE(recoveryCopies(), 1);
    session.dropRecovery();
}

#ifndef Q_OS_WIN
void TestFileSession::unfinishedWriteIsOffered_data()
{
    QTest::addColumn<int>("at");         // where the writer stops
    QTest::addColumn<bool>("offered");   // once the writer is gone
    QTest::addColumn<bool>("copyKept");  // when not offered
    QTest::newRow("killed midway") << int(crash::At::Midway) << true << true;
    QTest::newRow("stopped midway, then killed") << int(crash::At::Stopped) << true << true;
    QTest::newRow("killed before the first byte") << int(crash::At::BeforeWrite) << false << false;
    QTest::newRow("killed after the last byte") << int(crash::At::AfterWrite) << false << true;
    QTest::newRow("finished") << int(crash::At::Nowhere) << false << true;
}

// A write in place whose writer died with the file holding neither its old
// bytes nor the new ones is offered with the copy of the old bytes, even
// after the writer is gone for good; a write still going on is not, nor one
// that changed no byte (its copy goes) or wrote every one (its copy stays, as
// after a write that finished). Given up, the copy goes.
void TestFileSession::unfinishedWriteIsOffered()
{
    QFETCH(int, at);
    QFETCH(bool, offered);
    QFETCH(bool, copyKept);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"q.txt"_s);
    const QByteArray old = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
    const QByteArray made = fixture::file(fixture::numbered(u"ББББББББББ"_s));
    writeFile(file, old);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    crash::Writer writer = crash::writeInPlace(file, made, crash::At(at));
    if (crash::At(at) == crash::At::Stopped) {
        QVERIFY(writer.stopped());
        const bool offeredWhileWriting = bool(editor::FileSession::backupOffer());
        writer.kill();
        QVERIFY(!offeredWhileWriting);
    }
    QVERIFY2(crash::At(at) == crash::At::Nowhere ? writer.finished() : writer.killed(),
             qPrintable(QString::number(writer.status)));
    // The write was in place: its copy is there until the write is settled.
    const QStringList copies = crash::backups();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(copies[0]), old);

    const std::optional<editor::BackupOffer> offer = editor::FileSession::backupOffer();
    QCOMPARE(bool(offer), offered);
    if (!offered) {
        QCOMPARE(crash::backups(), copyKept ? copies : QStringList());
        QVERIFY(!editor::FileSession::backupOffer());
        return;
    }
    QCOMPARE(offer->write.target, QFileInfo(file).absoluteFilePath());
    QCOMPARE(offer->write.backup, copies[0]);
    QVERIFY2(offer->write.made >= before && offer->write.made <= QDateTime::currentDateTime(),
             qPrintable(offer->write.made.toString()));
    QCOMPARE(offer->changed, QFileInfo(file).lastModified());
    const QByteArray now = readFile(file);
    QVERIFY(now != old && now != made);
    // Asked again, the same; given up, gone with its copy.
    QCOMPARE(editor::FileSession::backupOffer().value().write.backup, copies[0]);
    editor::FileSession::discard(*offer);
    QVERIFY(!editor::FileSession::backupOffer());
    QCOMPARE(crash::backups(), QStringList());
    QCOMPARE(readFile(file), now);
}
#endif

QTEST_GUILESS_MAIN(TestFileSession)
#include "tst_filesession.moc"
