// SPDX-License-Identifier: MIT
// The question tool's writes and reads on real file systems: a full disk, a
// read-only one, folders and files the writer may not change, files owned by
// someone else with an ACL, pipes and devices in place of a file. A small
// tmpfs is mounted in a mount namespace of the test's own (as root, or in a
// user namespace otherwise); another account is taken with setpriv as root.

#include "qfixture.h"

#include "logic/questionfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using fixture::Run;

constexpr int kOtherUser = 4000;  // the account a permission case runs as (as root)

bool isRoot()
{
    return ::geteuid() == 0;
}

using fixture::readFile;

using fixture::writeFile;

QProcessEnvironment environment(const QString &dir)
{
    static const QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.insert(u"TOOL"_s, QStringLiteral(QFILE_BINARY));
    env.insert(u"D"_s, dir);
    env.insert(u"W"_s, dir + u"/w"_s);
    env.insert(u"TMPDIR"_s, dir + u"/tmp"_s);
    // Copies of files written in place go to the writer's data folder.
    env.insert(u"XDG_DATA_HOME"_s, dir + u"/data"_s);
    // As root the cases run as another account; otherwise as the tester.
    env.insert(u"AS"_s, isRoot() ? u"setpriv --reuid=%1 --regid=%1 --clear-groups"_s.arg(kOtherUser) : QString());
    return env;
}

// A folder for one case that the other account can enter: D holds in.txt (the
// new questions), old (the old q.txt), an empty work folder w and tmp.
struct Case
{
    QTemporaryDir dir;
    QByteArray oldBytes = fixture::file(fixture::numbered(QString(10, u'А')));
    QByteArray newBytes = fixture::file(fixture::numbered(u"БВГБВГБВГБ"_s));

    Case()
    {
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath(u"w"_s) && QDir(dir.path()).mkpath(u"tmp"_s)
                && QDir(dir.path()).mkpath(u"data"_s));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                       | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                       | QFile::ExeOther;
        for (const QString &folder : {dir.path(), dir.path() + u"/w"_s, dir.path() + u"/tmp"_s, dir.path() + u"/data"_s})
            QVERIFY(QFile::setPermissions(folder, all));
        writeFile(dir.path() + u"/old"_s, oldBytes);
        writeFile(dir.path() + u"/new"_s, newBytes);
        const Run dump = fixture::run(QStringLiteral(QFILE_BINARY), {u"dump"_s, u"new"_s}, dir.path(),
                                      environment(dir.path()));
        QCOMPARE(dump.status, 0);
        writeFile(dir.path() + u"/in.txt"_s, dump.out.toUtf8());
    }

    // script run by sh in D, in a mount namespace of its own when asked.
    Run shell(const QString &script, bool mountNamespace) const
    {
        QStringList command = {u"sh"_s, u"-c"_s, script};
        if (mountNamespace)
            command = QStringList{u"unshare"_s, isRoot() ? u"-m"_s : u"-rm"_s} + command;
        return fixture::run(command.takeFirst(), command, dir.path(), environment(dir.path()));
    }
};

QString folderListing(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name).join(u' ');
}

// "uid:gid mode" and the ACL of path, as getfacl prints it.
QString ownership(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return u"missing"_s;
    QProcess getfacl;
    getfacl.start(u"getfacl"_s, {u"-n"_s, u"-p"_s, path});
    getfacl.waitForFinished();
    return u"%1:%2 %3\n"_s.arg(st.st_uid).arg(st.st_gid).arg(st.st_mode & 07777, 4, 8, QChar(u'0'))
         + QString::fromUtf8(getfacl.readAllStandardOutput()).section(u'\n', 1);  // the path line dropped
}

}  // namespace

class TstSafeWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // build -o either leaves the whole new q.txt or the old one untouched
    // with a Russian reason and status 2, and leaves no temporary behind.
    // Each script prepares W, runs "$TOOL build in.txt -o W/q.txt" and then
    // prints "same" when W/q.txt still holds the old bytes and W's listing.
    void buildLeavesTheOldOrTheWholeNew_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("mount");      // needs a mount namespace
        QTest::addColumn<bool>("rootOnly");   // needs files given to other accounts
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");  // a part of standard error; empty when written
        QTest::addColumn<QString>("listing"); // of W afterwards

        const QString run = u"$AS \"$TOOL\" build in.txt -o \"$W/q.txt\"; echo \"status $?\"; cmp -s old \"$W/q.txt\" && echo same; echo ls $(ls -A \"$W\")"_s;
        QTest::newRow("full disk")
            << u"mount -t tmpfs -o size=16k tmpfs \"$W\" && cp old \"$W/q.txt\" && { cat /dev/zero > \"$W/fill\"; } 2>/dev/null; AS=; "_s + run
            << true << false << 2 << u"на диске нет места; прежний файл не изменён"_s << u"fill q.txt"_s;
        QTest::newRow("read-only file system")
            << u"mount -t tmpfs -o size=64k tmpfs \"$W\" && cp old \"$W/q.txt\" && mount -o remount,ro \"$W\" && AS= && "_s + run
            << true << false << 2 << u"диск только для чтения; прежний файл не изменён"_s << u"q.txt"_s;
        QTest::newRow("folder removed before the write")
            << u"rmdir \"$W\" && AS= && "_s + run
            << false << false << 2 << u"нет папки «"_s << QString();
        QTest::newRow("read-only folder, new file")
            << u"chmod 0555 \"$W\" && "_s + run
            << false << false << 2 << u"нет прав на запись в папку «"_s << QString();
        QTest::newRow("read-only file")
            << u"cp old \"$W/q.txt\" && { [ -z \"$AS\" ] || chown %1:%1 \"$W/q.txt\"; } && chmod 0444 \"$W/q.txt\" && "_s.arg(kOtherUser) + run
            << false << false << 2 << u"нет прав на запись в файл; прежний файл не изменён"_s << u"q.txt"_s;
        // The folder closed to the writer, a file of another account shared
        // with the writer's group: that account could still change it, so it
        // is refused, with its owner named.
        QTest::newRow("read-only folder, group-writable file of another owner")
            << u"cp old \"$W/q.txt\" && chown 1234:%1 \"$W/q.txt\" && chmod 0664 \"$W/q.txt\" && chmod 0555 \"$W\" && "_s.arg(kOtherUser)
                   + run + u"; echo \"backups $(ls -A \"$D/data\" | wc -l)\""_s
            << false << true << 2
            << u"файл принадлежит пользователю «1234»: удалите его или сохраните в другую папку; прежний файл не изменён"_s
            << u"q.txt"_s;
        // The same with root's file: written in place, owner and group kept,
        // the copy of the old bytes kept in the writer's data folder and named.
        QTest::newRow("read-only folder, group-writable file of root")
            << u"cp old \"$W/q.txt\" && chown 0:%1 \"$W/q.txt\" && chmod 0664 \"$W/q.txt\" && chmod 0555 \"$W\" && "_s.arg(kOtherUser)
                   + run + u"; stat -c \"owner %u:%g %a\" \"$W/q.txt\"; echo \"backups $(ls -A \"$D/data/itogtest/backups\" | wc -l)\"; cmp -s old \"$D\"/data/itogtest/backups/q.txt.* && echo \"backup holds the old\""_s
            << false << true << 0 << QString() << u"q.txt"_s;
        // The same on a full disk, the new bytes longer than the old: the old
        // bytes are put back and the copy removed.
        QTest::newRow("full disk, written in place")
            << u"head -c 100 old > short && mv short old && mount -t tmpfs -o size=16k tmpfs \"$W\" && cp old \"$W/q.txt\" && chown 0:%1 \"$W/q.txt\" && chmod 0664 \"$W/q.txt\" && { cat /dev/zero > \"$W/fill\"; } 2>/dev/null; chmod 0555 \"$W\" && "_s.arg(kOtherUser)
                   + run + u"; echo \"backups $(ls -A \"$D/data/itogtest/backups\" | wc -l)\""_s
            << true << true << 2 << u"на диске нет места; прежний файл не изменён"_s << u"fill q.txt"_s;
    }

    void buildLeavesTheOldOrTheWholeNew()
    {
        QFETCH(QString, script);
        QFETCH(bool, mount);
        QFETCH(bool, rootOnly);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, listing);
        if (rootOnly && !isRoot())
            QSKIP("giving a file to another owner needs root");
        if (!mount && isRoot() && QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
            QFAIL("setpriv (util-linux) is needed to write as another account");
        Case c;
        const Run run = c.shell(script, mount);
        if (mount && !isRoot() && run.err.contains(u"unshare"_s))
            QSKIP(qPrintable(u"no mount namespace for a non-root tester: "_s + run.err.trimmed()));
        const QStringList lines = run.out.split(u'\n');
        const QString all = run.out + run.err;
        QVERIFY2(lines.contains(u"status %1"_s.arg(status)), qPrintable(all));
        QVERIFY2(lines.contains((u"ls "_s + listing).trimmed()), qPrintable(all));
        if (status == 0) {
            QVERIFY2(!lines.contains(u"same"_s), qPrintable(all));
            QVERIFY2(run.out.contains(u"Записан"_s), qPrintable(all));
            QVERIFY2(lines.contains(u"owner 0:%1 664"_s.arg(kOtherUser)), qPrintable(all));
            QVERIFY2(lines.contains(u"backups 1"_s) && lines.contains(u"backup holds the old"_s), qPrintable(all));
            QVERIFY2(run.out.contains(u"копия прежнего файла — «"_s + c.dir.path() + u"/data/itogtest/backups/q.txt."_s),
                     qPrintable(all));
            QCOMPARE(readFile(c.dir.path() + u"/w/q.txt"_s), c.newBytes);
        } else {
            QVERIFY2(run.err.contains(u"itogtest-qfile: не удаётся записать «"_s) && run.err.contains(reason),
                     qPrintable(all));
            QVERIFY2(!run.out.contains(u"Записан"_s), qPrintable(all));
            if (listing.contains(u"q.txt"_s))
                QVERIFY2(lines.contains(u"same"_s), qPrintable(all));
            QVERIFY2(!run.out.contains(u"backups "_s) || lines.contains(u"backups 0"_s), qPrintable(all));
        }
    }

    // A q.txt of the writer's own, shared with a group, mode and an ACL
    // entry, keeps all of them after a build over it, less write access for
    // others: by root, by its owner, and through a symbolic link, which stays
    // a link. Another account's file becomes the writer's own, made as a new
    // file, so that its old owner can no longer change it.
    void buildKeepsOwnerGroupModeAndAcl_data()
    {
        QTest::addColumn<bool>("byOwner");   // the owner writes, not root
        QTest::addColumn<bool>("link");      // -o names a symbolic link to q.txt
        QTest::addColumn<QString>("owner");  // of q.txt before, "uid:gid"; empty for the writer's own
        QTest::addColumn<int>("mode");       // of q.txt before
        QTest::addColumn<QString>("after");  // ownership afterwards; empty when as before
        // Root's new file is read by no more accounts than the old one was,
        // and written by root alone.
        const QString rootsNew = u"0:0 0640\n# owner: 0\n# group: 0\nuser::rw-\ngroup::r--\nother::---\n\n"_s;
        const QString rootsNewReadable = u"0:0 0644\n# owner: 0\n# group: 0\nuser::rw-\ngroup::r--\nother::r--\n\n"_s;
        QTest::newRow("root writes") << false << false << u"0:5678"_s << 0640 << QString();
        QTest::newRow("the owner writes") << true << false << QString() << 0640 << QString();
        QTest::newRow("root writes through a link") << false << true << u"0:5678"_s << 0640 << QString();
        QTest::newRow("the owner writes a file open to all")
            << true << false << QString() << 0666
            << u"%1:%1 0664\n# owner: %1\n# group: %1\nuser::rw-\nuser:4321:r--\ngroup::rw-\nmask::rw-\nother::r--\n\n"_s.arg(kOtherUser);
        QTest::newRow("root writes another account's file") << false << false << u"1234:5678"_s << 0640 << rootsNew;
        QTest::newRow("root writes another account's file through a link")
            << false << true << u"1234:5678"_s << 0640 << rootsNew;
        QTest::newRow("root writes another account's file all may write")
            << false << false << u"1234:5678"_s << 0666 << rootsNewReadable;
    }

    void buildKeepsOwnerGroupModeAndAcl()
    {
        QFETCH(bool, byOwner);
        QFETCH(bool, link);
        QFETCH(QString, owner);
        QFETCH(int, mode);
        QFETCH(QString, after);
        if (!isRoot())
            QSKIP("giving a file to another owner and group needs root");
        if (QStandardPaths::findExecutable(u"setfacl"_s).isEmpty())
            QFAIL("setfacl (Debian's acl package) is needed");
        Case c;
        const QString q = c.dir.path() + u"/w/q.txt"_s;
        // The owner writes a file of its own group, so the new file beside it
        // can take everything over and the rename is what is tested.
        if (owner.isEmpty())
            owner = u"%1:%1"_s.arg(kOtherUser);
        const Run prepared = c.shell(
            u"umask 022 && cp old \"$W/q.txt\" && chown %1 \"$W/q.txt\" && chmod %2 \"$W/q.txt\" && setfacl -m u:4321:r \"$W/q.txt\" && ln -s q.txt \"$W/link\""_s
                .arg(owner, QString::number(mode, 8)),
            false);
        QCOMPARE(prepared.status, 0);
        const QString before = ownership(q);
        QVERIFY2(before.contains(u"user:4321:r--"_s), qPrintable(before));
        const QString target = link ? u"$W/link"_s : u"$W/q.txt"_s;
        const Run run = c.shell(u"umask 022 && "_s + (byOwner ? u"$AS "_s : QString()) + u"\"$TOOL\" build in.txt -o \""_s
                                    + target + u'"',
                                false);
        QVERIFY2(run.status == 0, qPrintable(run.out + run.err));
        QCOMPARE(readFile(q), c.newBytes);
        QCOMPARE(ownership(q), after.isEmpty() ? before : after);
        QVERIFY(QFileInfo(c.dir.path() + u"/w/link"_s).isSymLink());
        QCOMPARE(folderListing(c.dir.path() + u"/w"_s), u"link q.txt"_s);
    }

    // While the quiz's reader has q.txt open for a test, a build over it says
    // that a test runs on it and its remaining questions come from the new
    // version; the mark follows the file that the quiz's next question reads.
    // A q.txt the quiz never read, and one it read before the build replaced
    // it, are not called in use.
    void buildSaysATestIsRunning()
    {
        Case c;
        const QString marked = c.dir.path() + u"/w"_s;
        QVERIFY(QFile::copy(c.dir.path() + u"/old"_s, marked + u"/q.txt"_s));
        QVERIFY(QDir(c.dir.path()).mkdir(u"other"_s));
        QVERIFY(QFile::copy(c.dir.path() + u"/old"_s, c.dir.path() + u"/other/q.txt"_s));
        const QString before = QDir::currentPath();
        auto askQuestion = [&](int n) {
            QVERIFY(QDir::setCurrent(marked));
            QuestionFile file;
            (void)file.read(qint16(n));
            file.close();
            QVERIFY(QDir::setCurrent(before));
        };
        const QString running = u"По этому файлу сейчас идёт тест: оставшиеся вопросы ученик получит из новой версии."_s;
        auto build = [&](const QString &folder) {
            const Run run = c.shell(u"\"$TOOL\" build in.txt -o \"$D/%1/q.txt\""_s.arg(folder), false);
            [&] { QVERIFY2(run.status == 0, qPrintable(run.out + run.err)); }();
            return run.out.contains(running);
        };
        QVERIFY(!build(u"w"_s));  // no question asked yet
        askQuestion(1);
        QVERIFY(!build(u"other"_s));
        QVERIFY(build(u"w"_s));
        // The build replaced the file the mark was on.
        QVERIFY(!build(u"w"_s));
        askQuestion(2);
        QVERIFY(build(u"w"_s));
        QCOMPARE(readFile(marked + u"/q.txt"_s), c.newBytes);
    }

    // What is no regular file is refused at once, by what was opened: check
    // and dump on a pipe and on a link to /dev/zero, build reading a pipe, the
    // launcher on a folder whose q.txt is one; a file too large is refused too.
    void readsOnlyRegularFiles_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("check a pipe") << QStringList{u"check"_s, u"pipe"_s} << u"это не обычный файл"_s;
        QTest::newRow("check /dev/zero") << QStringList{u"check"_s, u"zero"_s} << u"это не обычный файл"_s;
        QTest::newRow("dump a pipe") << QStringList{u"dump"_s, u"pipe"_s} << u"это не обычный файл"_s;
        QTest::newRow("build from a pipe") << QStringList{u"build"_s, u"pipe"_s, u"-o"_s, u"out.txt"_s}
                                           << u"это не обычный файл"_s;
        QTest::newRow("launcher, q.txt a pipe") << QStringList{u"launcher"_s, u"pipefolder"_s, u"9А"_s}
                                                << u"это не обычный файл"_s;
        QTest::newRow("launcher, q.txt /dev/zero") << QStringList{u"launcher"_s, u"zerofolder"_s, u"9А"_s}
                                                   << u"это не обычный файл"_s;
        QTest::newRow("check a large file") << QStringList{u"check"_s, u"large"_s}
                                            << u"файл слишком велик (больше 65536 байт)"_s;
        QTest::newRow("build from a large file") << QStringList{u"build"_s, u"large"_s, u"-o"_s, u"out.txt"_s}
                                                 << u"файл слишком велик (больше 1048576 байт)"_s;
    }

    void readsOnlyRegularFiles()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir d(dir.path());
        QVERIFY(d.mkdir(u"pipefolder"_s) && d.mkdir(u"zerofolder"_s));
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(u"pipe"_s)).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(u"pipefolder/q.txt"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(u"/dev/zero"_s, d.filePath(u"zero"_s)));
        QVERIFY(QFile::link(u"/dev/zero"_s, d.filePath(u"zerofolder/q.txt"_s)));
        writeFile(d.filePath(u"large"_s), QByteArray(1024 * 1024 + 1, '#'));
        QElapsedTimer timer;
        timer.start();
        QProcessEnvironment env = environment(dir.path());
        env.insert(u"HOME"_s, dir.path());
        const Run run = fixture::run(QStringLiteral(QFILE_BINARY), args, dir.path(), env);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(!QFile::exists(d.filePath(u"out.txt"_s)));
        QVERIFY(!QFile::exists(dir.path() + u"/.local/share/applications"_s));
    }
};

QTEST_GUILESS_MAIN(TstSafeWrites)
#include "tst_safewrites.moc"
