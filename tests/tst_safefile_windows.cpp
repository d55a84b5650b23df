// The Windows side of the safe file: what is opened is asked what it is, so a
// folder, a device or a pipe is refused at once and never read.

#include "platform/system/safefile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

class TestSafeFileWindows : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatIsNoFile_data();
    void refusesWhatIsNoFile();
    void readsThroughCyrillicPathWithSpaces();
    void refusesPipeWithoutWaiting();
    void refusesFileAnotherProgramWrites();
    void writesAndReplacesWholeFiles();
    void writeIntoMissingFolderNamesIt();

private:
    QTemporaryDir dir_;
};

void TestSafeFileWindows::refusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QVERIFY(dir_.isValid());
    QTest::newRow("missing") << dir_.filePath(u"нет такого.txt"_s) << u"такого файла нет"_s;
    QTest::newRow("folder") << dir_.path() << u"это папка, а не файл"_s;
    QTest::newRow("device NUL") << u"NUL"_s << u"это не обычный файл"_s;
}

void TestSafeFileWindows::refusesWhatIsNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QFile file;
    QString why;
    QVERIFY(!platform::openRegularFile(file, path, &why));
    QCOMPARE(why, reason);
    QVERIFY(!file.isOpen());
    const platform::FileRead read = platform::readRegularFile(path, 1000);
    QVERIFY(!read.ok);
    QCOMPARE(read.reason, reason);
}

void TestSafeFileWindows::readsThroughCyrillicPathWithSpaces()
{
    const QString folder = dir_.filePath(u"Учитель/Документы/8А класс"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/q.txt"_s;
    const QByteArray bytes("\xC2\xEE\xEF\xF0\xEE\xF1 1\r\n", 10);
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    // The same file by its Windows spelling, backslashes and all.
    const platform::FileRead read = platform::readRegularFile(QDir::toNativeSeparators(path), 1000);
    QVERIFY2(read.ok, qPrintable(read.reason));
    QCOMPARE(read.bytes, bytes);
    const platform::FileRead small = platform::readRegularFile(path, 5);
    QVERIFY(!small.ok);
    QVERIFY2(small.reason.startsWith(u"файл слишком велик"_s), qPrintable(small.reason));
}

void TestSafeFileWindows::refusesPipeWithoutWaiting()
{
    // A pipe whose server never writes: reading it would wait for ever.
    const QString name = u"\\\\.\\pipe\\itogtest-%1"_s.arg(::GetCurrentProcessId());
    const HANDLE server = ::CreateNamedPipeW(reinterpret_cast<const wchar_t *>(name.utf16()), PIPE_ACCESS_DUPLEX,
                                             PIPE_TYPE_BYTE | PIPE_WAIT, 4, 512, 512, 0, nullptr);
    QVERIFY(server != INVALID_HANDLE_VALUE);
    QElapsedTimer clock;
    clock.start();
    QFile file;
    QString why;
    const bool opened = platform::openRegularFile(file, name, &why);
    ::CloseHandle(server);
    QVERIFY(!opened);
    QCOMPARE(why, u"это не обычный файл"_s);
    QVERIFY(clock.elapsed() < 5000);
}

void TestSafeFileWindows::refusesFileAnotherProgramWrites()
{
    const QString path = dir_.filePath(u"пишется.txt"_s);
    const HANDLE writer = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                                        GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(writer != INVALID_HANDLE_VALUE);
    QFile file;
    QString why;
    const bool opened = platform::openRegularFile(file, path, &why);
    ::CloseHandle(writer);
    QVERIFY(!opened);
    QCOMPARE(why, u"файл занят другой программой"_s);
    // Once the writer is gone the file opens.
    QVERIFY2(platform::openRegularFile(file, path, &why), qPrintable(why));
}

void TestSafeFileWindows::writesAndReplacesWholeFiles()
{
    const QString folder = dir_.filePath(u"Мои тесты/9Б"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/q.txt"_s;
    const QByteArray first(4560, 'a');
    const QByteArray second("\xC2\xEE\xEF\xF0\xEE\xF1", 6);
    for (const QByteArray &bytes : {first, second}) {
        const platform::FileWrite written = platform::writeWholeFile(QDir::toNativeSeparators(path), bytes);
        QVERIFY2(written.ok, qPrintable(written.reason));
        const platform::FileRead read = platform::readRegularFile(path, 10000);
        QVERIFY2(read.ok, qPrintable(read.reason));
        QCOMPARE(read.bytes, bytes);
        // Nothing is left beside it: the new bytes' file took the old one's place.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"q.txt"_s});
    }
}

void TestSafeFileWindows::writeIntoMissingFolderNamesIt()
{
    const QString folder = dir_.filePath(u"нет такой папки"_s);
    const platform::FileWrite written = platform::writeWholeFile(folder + u"/q.txt"_s, "x");
    QVERIFY(!written.ok);
    QCOMPARE(written.reason, u"нет папки «"_s + QDir::toNativeSeparators(folder) + u"»"_s);
}

QTEST_GUILESS_MAIN(TestSafeFileWindows)
#include "tst_safefile_windows.moc"
