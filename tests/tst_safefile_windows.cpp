// SPDX-License-Identifier: MIT
// The Windows side of the safe file: what is opened is asked what it is, so a
// folder, a device or a pipe is refused at once and never read; a write
// either replaces the file whole or keeps it, and where Windows has already
// removed the old file the new text is never lost.

#include "platform/system/commandline.h"
#include "platform/system/safefile.h"
#include "platform/system/safefile_windows_p.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// Exercises reading, writing and replacing files through the platform functions on a real
// temporary folder, and compares both the outcome and the exact Russian reason given to the user.
// Qt Test runs the slots in the order declared, and a slot with a _data partner runs once for each
// row. Tests share one temporary folder but use different names in it. Failed replacements are
// played by swapping a function pointer, so that errors hard to provoke on a real disk can be
// checked. The library test stands last because it changes the library search of the whole process
// and does not undo it.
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
    void refusesReadOnlyFile();
    void replaceFailures_data();
    void replaceFailures();
    void writesAndReadsPathLongerThanMaxPath();
    void librariesLoadOnlyFromSystemAndProgram();

private:
    // Removed with its contents when the test object goes, so handles must be closed and the
    // current folder moved out of it by then.
    QTemporaryDir dir_;
};

void TestSafeFileWindows::refusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QVERIFY(dir_.isValid());
    QTest::newRow("missing") << dir_.filePath(u"нет такого.txt"_s) << u"такого файла нет"_s;
    QTest::newRow("folder") << dir_.path() << u"это папка, а не файл"_s;
    // A bare device name, not a path in the temporary folder: Windows resolves it to the device
    // from wherever the test runs.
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
    // The one-step read must refuse the same path with the same reason as the open above. The
    // limit of 1000 bytes plays no part, since nothing here gets as far as being measured.
    const platform::FileRead read = platform::readRegularFile(path, 1000);
    QVERIFY(!read.ok);
    QCOMPARE(read.reason, reason);
}

void TestSafeFileWindows::readsThroughCyrillicPathWithSpaces()
{
    const QString folder = dir_.filePath(u"Учитель/Документы/8А класс"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/q.txt"_s;
    // The length is given by hand: six high bytes, a space, a digit, CR and LF make 10. The file
    // is opened without text mode, so CR LF must come back as two bytes.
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
    // The file has 10 bytes and the limit is 5: it must be refused, not cut to its first 5. Only
    // the start of the reason is compared, as more text may follow it.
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
    // Checked only after the server handle is closed, because a failing check returns from the
    // function at once and would leave the pipe open.
    QVERIFY(!opened);
    QCOMPARE(why, u"это не обычный файл"_s);
    // Catches a wait that ends by itself, such as a time-out. An open that never returned would
    // not reach this line.
    QVERIFY(clock.elapsed() < 5000);
}

void TestSafeFileWindows::refusesFileAnotherProgramWrites()
{
    const QString path = dir_.filePath(u"пишется.txt"_s);
    // The writer itself shares both reading and writing, so its share mode is not what keeps the
    // reader out. The converted path is a temporary that lives until the call has returned, which
    // is long enough for the pointer.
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
    // The first pass creates the file, the second replaces it. Going from 4560 bytes to 6 would
    // show any tail of the old text left behind.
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

void TestSafeFileWindows::refusesReadOnlyFile()
{
    const QString path = dir_.filePath(u"только чтение/q.txt"_s);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write("old"), 3);
    }
    // Held in a variable because the same path is needed twice, to set the attribute and to clear
    // it.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    QVERIFY(::SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_READONLY));
    const platform::FileWrite written = platform::writeWholeFile(path, "new");
    ::SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The attribute is cleared before the first check: a failing check leaves the function, and a
    // read-only file would resist being deleted with the temporary folder.
    QVERIFY(!written.ok);
    // The file's own attribute, not its folder, which is open to writing.
    QCOMPARE(written.reason, u"файл только для чтения"_s);
    QVERIFY(written.oldKept);
    QCOMPARE(platform::readRegularFile(path, 100).bytes, QByteArray("old"));
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{u"q.txt"_s});
}

namespace {

// What the played ReplaceFileW does before it fails with its error.
enum class Replace { KeepsOld, RemovesOld, RemovesOldAndNameTaken };
// The replacement is called through a plain function pointer and can carry no state, so
// replaceFailures() sets these two before each write.
Replace played = Replace::KeepsOld;
DWORD playedError = 0;

// Stands in for the real call and fails in every case. The error is set last, since deleting the
// file or creating the folder could overwrite it. The second path, the new text's file, is left
// alone, so what becomes of it is decided by the caller.
bool playedReplace(const wchar_t *replaced, const wchar_t *)
{
    if (played != Replace::KeepsOld)
        ::DeleteFileW(replaced);
    // Something in the old file's place that the new one cannot be moved over.
    if (played == Replace::RemovesOldAndNameTaken)
        ::CreateDirectoryW(replaced, nullptr);
    ::SetLastError(playedError);
    return false;
}

}  // namespace

// The two 1177 rows have the same error but opposite results: with the old file still there the
// write fails and keeps it, with it gone the write succeeds. The error number alone therefore
// cannot decide the outcome.
void TestSafeFileWindows::replaceFailures_data()
{
    // The enum travels as an int, which Qt Test can store without registering a type, and is cast
    // back in replaceFailures().
    QTest::addColumn<int>("what");
    QTest::addColumn<uint>("error");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("oldKept");
    // What the file's name holds afterwards; "" for the folder in its place.
    QTest::addColumn<QByteArray>("afterwards");
    // Whether the new text is left under the temporary name, and named.
    QTest::addColumn<bool>("newLeftBeside");
    QTest::newRow("1175 the old file could not be removed")
        << int(Replace::KeepsOld) << uint(ERROR_UNABLE_TO_REMOVE_REPLACED) << false << true << QByteArray("old") << false;
    QTest::newRow("1176 old file gone, the new one takes its name")
        << int(Replace::RemovesOld) << uint(ERROR_UNABLE_TO_MOVE_REPLACEMENT) << true << false << QByteArray("new")
        << false;
    QTest::newRow("1176 old file gone and the name taken")
        << int(Replace::RemovesOldAndNameTaken) << uint(ERROR_UNABLE_TO_MOVE_REPLACEMENT) << false << false
        << QByteArray() << true;
    QTest::newRow("1177 old file still under its name")
        << int(Replace::KeepsOld) << uint(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) << false << true << QByteArray("old")
        << false;
    QTest::newRow("1177 old file gone")
        << int(Replace::RemovesOld) << uint(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) << true << false << QByteArray("new")
        << false;
    QTest::newRow("access denied")
        << int(Replace::KeepsOld) << uint(ERROR_ACCESS_DENIED) << false << true << QByteArray("old") << false;
}

void TestSafeFileWindows::replaceFailures()
{
    QFETCH(int, what);
    QFETCH(uint, error);
    QFETCH(bool, ok);
    QFETCH(bool, oldKept);
    QFETCH(QByteArray, afterwards);
    QFETCH(bool, newLeftBeside);
    // Only the first 8 characters of the row's name are used, so both 1176 rows share the folder
    // "1176 old" and both 1177 rows "1177 old". The row that leaves a folder named q.txt must come
    // after its partner, or the old file could not be written there.
    const QString folder = dir_.filePath(u"замена/"_s + QString::fromLatin1(QTest::currentDataTag()).left(8));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/q.txt"_s;
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write("old"), 3);
    }
    played = Replace(what);
    playedError = DWORD(error);
    // The real function is put back straight after the write and before any check, so a failing
    // row cannot leave the played one in force for later tests.
    const platform::detail::ReplaceFileFunction real = platform::detail::replaceFile;
    platform::detail::replaceFile = playedReplace;
    const platform::FileWrite written = platform::writeWholeFile(path, "new");
    platform::detail::replaceFile = real;

    QCOMPARE(written.ok, ok);
    QCOMPARE(written.oldKept, oldKept);
    // A reason is given exactly when the write fails: even a success that took the fallback way
    // must leave it empty.
    QCOMPARE(written.reason.isEmpty(), ok);
    if (afterwards.isEmpty())
        QVERIFY(QFileInfo(path).isDir());
    else
        QCOMPARE(platform::readRegularFile(path, 100).bytes, afterwards);
    // Temporary files are recognised by a leading "~". Hidden ones are listed too, so none is
    // missed.
    const QStringList beside = QDir(folder).entryList({u"~*"_s}, QDir::Files | QDir::Hidden);
    if (newLeftBeside) {
        // The only copy of the text, kept and named for the user.
        QCOMPARE(beside.size(), 1);
        const QString kept = QDir::toNativeSeparators(folder + u'/' + beside.first());
        QVERIFY2(written.reason.contains(u"прежнего файла больше нет"_s), qPrintable(written.reason));
        QVERIFY2(written.reason.contains(kept), qPrintable(written.reason));
        QCOMPARE(platform::readRegularFile(folder + u'/' + beside.first(), 100).bytes, QByteArray("new"));
    } else {
        QCOMPARE(beside, QStringList());
    }
}

void TestSafeFileWindows::writesAndReadsPathLongerThanMaxPath()
{
    // A class's folder deep in a teacher's documents: 300 characters and more.
    QString folder = dir_.path();
    // Each step adds 36 characters, so a start of 60 ends at 312 after seven steps. Each folder
    // name is only 35 long: the whole path passes the limit, no single name does.
    while (folder.size() < 300)
        folder += u"/Итоговый тест по географии, 9 класс"_s;
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u"/q.txt"_s;
    // Makes sure of the premise: on a shorter path the test would pass without proving anything.
    QVERIFY(QDir::toNativeSeparators(path).size() > MAX_PATH);
    for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second")}) {
        const platform::FileWrite written = platform::writeWholeFile(QDir::toNativeSeparators(path), bytes);
        QVERIFY2(written.ok, qPrintable(written.reason));
        const platform::FileRead read = platform::readRegularFile(QDir::toNativeSeparators(path), 100);
        QVERIFY2(read.ok, qPrintable(read.reason));
        QCOMPARE(read.bytes, bytes);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"q.txt"_s});
}

void TestSafeFileWindows::librariesLoadOnlyFromSystemAndProgram()
{
    // A DLL in the current folder, under a name no system folder has: found
    // there by Windows' default search, and no longer once the program has
    // limited it.
    const QString folder = dir_.filePath(u"класс с dll"_s);
    QVERIFY(QDir().mkpath(folder));
    wchar_t system[MAX_PATH];
    QVERIFY(::GetSystemDirectoryW(system, MAX_PATH) > 0);
    const QString source = QString::fromWCharArray(system) + u"\\version.dll"_s;
    // A copy of a real system library, so that loading it can fail only because it is not found.
    QVERIFY(QFile::copy(source, folder + u"/itogprobe.dll"_s));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    // Must be freed before the second try: a library still loaded is returned by its name without
    // any search, and the limit would seem not to work.
    const HMODULE found = ::LoadLibraryW(L"itogprobe.dll");
    if (found)
        ::FreeLibrary(found);
    platform::limitLibraryFolders();
    const HMODULE after = ::LoadLibraryW(L"itogprobe.dll");
    if (after)
        ::FreeLibrary(after);
    // Restored before the checks, so that a failure does not leave the process inside the
    // temporary folder, which Windows then could not remove.
    QDir::setCurrent(before);
    // Without this first success, the failure to load afterwards would say nothing about the
    // limit.
    QVERIFY2(found, "the probe is not found in the current folder even by the default search");
    QVERIFY(!after);
    // Windows' own still load.
    const HMODULE own = ::LoadLibraryW(L"version.dll");
    QVERIFY(own);
    ::FreeLibrary(own);
}

QTEST_GUILESS_MAIN(TestSafeFileWindows)
#include "tst_safefile_windows.moc"
