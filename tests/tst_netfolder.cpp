// SPDX-License-Identifier: MIT
// A class folder on a file server: an sshd of the test's own on the loopback
// address, its folder mounted through FUSE with sshfs, which keeps no ACLs or
// extended attributes and renames by the SFTP server's rules. The quiz reads
// the mounted q.txt, the tool and the editor save it, and the server's side
// holds what was saved, with its mode, and nothing else. Skipped (77) where
// sshfs, sshd or FUSE are missing.

#include "qfixture.h"
#include "windowdriver.h"

#include "editor/editorwindow.h"
#include "logic/questiontext.h"
#include "platform/toolkit/events.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using fixture::Run;

// What a command says and whether it worked.
Run command(const QString &program, const QStringList &args)
{
    return fixture::run(program, args, QDir::tempPath(), QProcessEnvironment::systemEnvironment());
}

// A loopback port no one listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

using fixture::writeFile;

using fixture::readFile;

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What a folder holds, less the old file that sshfs keeps as .fuse_hidden…
// while a program still has it open: the quiz run in this process keeps its
// mark on the q.txt it read until the process ends.
QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) { return name.startsWith(u".fuse_hidden"_s); }),
                names.end());
    return names;
}

// The server: sshd with its own host key, configuration and authorised key,
// for this account only, by key.
class Server
{
public:
    QString why;  // why it does not run; empty when it does

    bool start()
    {
        if (!dir_.isValid())
            return fail(u"no temporary folder"_s);
        const QString d = dir_.path();
        for (const QString &key : {u"host"_s, u"client"_s}) {
            const Run made = command(u"ssh-keygen"_s, {u"-q"_s, u"-t"_s, u"ed25519"_s, u"-N"_s, u""_s, u"-f"_s,
                                                       d + u'/' + key});
            if (made.status != 0)
                return fail(u"ssh-keygen: "_s + made.err);
        }
        if (!QFile::copy(d + u"/client.pub"_s, d + u"/authorized_keys"_s))
            return fail(u"no authorized_keys"_s);
        // Privilege separation wants its empty folder, which the package's
        // service would make at boot.
        if (::geteuid() == 0)
            QDir().mkpath(u"/run/sshd"_s);
        port_ = freePort();
        user_ = qEnvironmentVariable("USER", u"root"_s);
        if (::geteuid() == 0) {
            user_ = u"root"_s;
            // The school's account on the server, for a teacher's own mount.
            serverAccount_ = u"itogsrv"_s + QString::number(::getpid());
            // "*": no password, yet not locked, which sshd without PAM refuses.
            if (command(u"useradd"_s, {u"--no-create-home"_s, u"--home-dir"_s, d, u"--shell"_s, u"/bin/sh"_s,
                                       u"--password"_s, u"*"_s, serverAccount_}).status != 0)
                serverAccount_.clear();
        }
        writeFile(d + u"/sshd_config"_s,
                  u"Port %1\nListenAddress 127.0.0.1\nHostKey %2/host\nPidFile %2/sshd.pid\n"
                  u"AuthorizedKeysFile %2/authorized_keys\nStrictModes no\nUsePAM no\n"
                  u"PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
                  u"PermitRootLogin prohibit-password\nAllowUsers %3\nSubsystem sftp internal-sftp\n"
                  u"LogLevel ERROR\n"_s.arg(port_).arg(d, (user_ + u' ' + serverAccount_).trimmed())
                      .toUtf8());
        sshd_.setProcessChannelMode(QProcess::MergedChannels);
        // It ends with the test, even one that stopped without cleaning up.
        sshd_.start(u"/usr/bin/setpriv"_s, {u"--pdeathsig"_s, u"TERM"_s, u"/usr/sbin/sshd"_s, u"-D"_s, u"-e"_s,
                                            u"-f"_s, d + u"/sshd_config"_s});
        if (!sshd_.waitForStarted(10000))
            return fail(u"sshd did not start"_s);
        QThread::msleep(300);
        if (sshd_.state() != QProcess::Running)
            return fail(u"sshd ended: "_s + QString::fromUtf8(sshd_.readAll()));
        return true;
    }

    ~Server()
    {
        if (sshd_.state() == QProcess::Running) {
            sshd_.terminate();
            sshd_.waitForFinished(10000);
        }
        if (!serverAccount_.isEmpty())
            command(u"userdel"_s, {serverAccount_});
    }

    QString path() const { return dir_.path(); }
    int port() const { return port_; }
    // The account a teacher logs in to the server as; empty when not made.
    QString serverAccount() const { return serverAccount_; }

    // Mounts the server's folder remote at mountPoint with the extra options;
    // empty when mounted, else what sshfs said. The server may take a moment
    // to listen.
    QString mount(const QString &remote, const QString &mountPoint, const QString &options) const
    {
        QStringList args{u"-p"_s, QString::number(port_), u"-o"_s,
                         u"IdentityFile=%1/client,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                         u"BatchMode=yes,LogLevel=ERROR"_s.arg(dir_.path())};
        if (!options.isEmpty())
            args << u"-o"_s << options;
        args << user_ + u"@127.0.0.1:"_s + remote << mountPoint;
        Run run;
        for (int attempt = 0; attempt < 20; ++attempt) {
            run = command(u"sshfs"_s, args);
            if (run.status == 0)
                return {};
            QThread::msleep(250);
        }
        return run.err;
    }

private:
    bool fail(const QString &reason)
    {
        why = reason.trimmed();
        return false;
    }

    QTemporaryDir dir_;
    QProcess sshd_;
    int port_ = 0;
    QString user_;
    QString serverAccount_;
};

Server *server = nullptr;

QAction *fileAction(QWidget *window, const QString &name)
{
    for (QAction *a : window->findChild<QMenu *>(u"file"_s)->actions())
        if (a->text().remove(u'&') == name)
            return a;
    qFatal("no action %s", qPrintable(name));
}

}  // namespace

class TstNetFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The editor's recovery copies and settings go to folders of this run.
        QVERIFY(home_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(u"data"_s)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(u"config"_s)));
        QApplication::setOrganizationName(u"itogtest"_s);
        QApplication::setApplicationName(u"itogtest-netfolder"_s);
        driver::quietRaiseNotes();
    }

    // How sshfs is mounted: as it comes, and renaming over a file by moving
    // the old one aside first, as it does for servers without POSIX renames.
    void classFolderOnTheServer_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("sshfs as it comes") << QString();
        QTest::newRow("rename workaround") << u"workaround=rename"_s;
    }

    void classFolderOnTheServer()
    {
        QFETCH(QString, options);
        const QString remote = server->path() + u"/srv-"_s + QString::number(++mounts_);
        const QString served = remote + u"/9А"_s;
        QVERIFY(QDir().mkpath(served));
        const QByteArray first = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
        writeFile(served + u"/q.txt"_s, first);
        // A mode the teacher chose, which every save must keep.
        QVERIFY(::chmod(QFile::encodeName(served + u"/q.txt"_s).constData(), 0640) == 0);

        const QString mountPoint = remote + u"-mnt"_s;
        QVERIFY(QDir().mkpath(mountPoint));
        const QString said = server->mount(remote, mountPoint, options);
        QVERIFY2(said.isEmpty(), qPrintable(u"sshfs: "_s + said));
        // Lazily: the quiz run here keeps its mark on the q.txt it read open
        // until the process ends, and a busy mount would be left behind.
        const auto unmount = qScopeGuard([&] { command(u"fusermount3"_s, {u"-u"_s, u"-z"_s, mountPoint}); });
        const QString folder = mountPoint + u"/9А"_s;
        QCOMPARE(readFile(folder + u"/q.txt"_s), first);

        // The quiz, started in the mounted folder, asks every question.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        {
            const auto back = qScopeGuard([&] {
                driver::closeAll();
                QDir::setCurrent(before);
            });
            windows::FrmTest *test = driver::openTest(u"Ученик"_s);
            QVERIFY(test);
            driver::click(test, u"cmdBegin"_s);
            for (int n = 1; n <= 10; ++n) {
                driver::click(test, u"cmdQuest"_s);
                QVERIFY(!platform::endStatus());
                QCOMPARE(driver::control<QLineEdit>(test, u"Text1"_s)->text(), u"Вопрос %1"_s.arg(n));
                driver::click(test, u"Op1"_s);
                driver::click(test, u"cmdFix"_s);
            }
        }
        QCOMPARE(readFile(served + u"/q.txt"_s), first);

        // The tool's build over the mounted file.
        const QByteArray second = fixture::file(fixture::numbered(u"ГГГГГГГГГГ"_s));
        const QString text = home_.filePath(u"вопросы.txt"_s);
        writeFile(text, questions::dump(second).toUtf8());
        const Run built = command(QStringLiteral(QFILE_BINARY), {u"build"_s, text, u"-o"_s, folder + u"/q.txt"_s});
        QVERIFY2(built.status == 0, qPrintable(built.out + built.err));
        QCOMPARE(readFile(served + u"/q.txt"_s), second);
        QCOMPARE(modeOf(served + u"/q.txt"_s), 0640);
        QCOMPARE(entries(served), QStringList{u"q.txt"_s});

        // The editor's Save.
        {
            editor::EditorWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.openPath(folder + u"/q.txt"_s));
            window.document().setText(0, 0, u"Какая река самая длинная?"_s);
            fileAction(&window, u"Сохранить"_s)->trigger();
            QVERIFY(!window.document().isModified());
        }
        QList<fixture::Question> edited = fixture::numbered(u"ГГГГГГГГГГ"_s);
        edited[0].tekst = u"Какая река самая длинная?"_s;
        QCOMPARE(readFile(served + u"/q.txt"_s), fixture::file(edited));
        QCOMPARE(modeOf(served + u"/q.txt"_s), 0640);
        QCOMPARE(entries(served), QStringList{u"q.txt"_s});

        // A new q.txt in an empty class folder.
        QVERIFY(QFile::remove(served + u"/q.txt"_s));
        const Run made = command(QStringLiteral(QFILE_BINARY), {u"build"_s, text, u"-o"_s, folder + u"/q.txt"_s});
        QVERIFY2(made.status == 0, qPrintable(made.out + made.err));
        QCOMPARE(readFile(served + u"/q.txt"_s), second);
        QCOMPARE(entries(served), QStringList{u"q.txt"_s});
    }

    // The usual school: a teacher mounts the class folder as herself, logged
    // in to the server as the school's account, so q.txt there belongs to an
    // account that is not hers on this computer. The tool still saves it,
    // whole, with its mode.
    void teacherMountsTheServerAsHerself()
    {
        if (server->serverAccount().isEmpty())
            QSKIP("making the teacher's and the server's accounts needs root");
        const QString teacher = u"itogtch"_s + QString::number(::getpid());
        const QString home = server->path() + u"/home-"_s + teacher;
        QVERIFY(QDir().mkpath(home));
        QCOMPARE(command(u"useradd"_s, {u"--no-create-home"_s, u"--home-dir"_s, home, u"--shell"_s, u"/bin/sh"_s,
                                        teacher}).status, 0);
        const auto gone = qScopeGuard([&] { command(u"userdel"_s, {teacher}); });
        // Her copy of the key, hers alone, as ssh wants it.
        QVERIFY(QFile::copy(server->path() + u"/client"_s, home + u"/key"_s));
        // The tool where she may run it: a build in root's own home (0700)
        // she could not.
        const QString qfile = home + u"/itogtest-qfile"_s;
        QVERIFY(QFile::copy(QStringLiteral(QFILE_BINARY), qfile));
        QCOMPARE(command(u"chown"_s, {u"-R"_s, teacher + u':' + teacher, home}).status, 0);
        QVERIFY(::chmod(QFile::encodeName(home + u"/key"_s).constData(), 0600) == 0);
        QVERIFY(::chmod(QFile::encodeName(server->path()).constData(), 0755) == 0);

        const QString served = server->path() + u"/school/9А"_s;
        QVERIFY(QDir().mkpath(served));
        writeFile(served + u"/q.txt"_s, fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
        QVERIFY(::chmod(QFile::encodeName(served + u"/q.txt"_s).constData(), 0640) == 0);
        QCOMPARE(command(u"chown"_s, {u"-R"_s, server->serverAccount(), server->path() + u"/school"_s}).status, 0);
        const QByteArray second = fixture::file(fixture::numbered(u"ГГГГГГГГГГ"_s));
        writeFile(home + u"/вопросы.txt"_s, questions::dump(second).toUtf8());
        QCOMPARE(command(u"chown"_s, {teacher, home + u"/вопросы.txt"_s}).status, 0);

        const auto as = [&](const QStringList &args) {
            return fixture::run(u"/usr/sbin/runuser"_s,
                                QStringList{u"-u"_s, teacher, u"--"_s, u"/usr/bin/env"_s, u"-i"_s, u"HOME="_s + home,
                                            u"LANG=C.UTF-8"_s, u"PATH=/usr/bin:/bin"_s}
                                    + fixture::sanitizerOptions() + args,
                                home, QProcessEnvironment());
        };
        const QString mountPoint = home + u"/сервер"_s;
        QCOMPARE(as({u"mkdir"_s, mountPoint}).status, 0);
        Run mounted;
        for (int attempt = 0; attempt < 20 && mounted.status != 0; ++attempt) {
            mounted = as({u"sshfs"_s, u"-p"_s, QString::number(server->port()), u"-o"_s,
                          u"IdentityFile=%1/key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,"
                          u"BatchMode=yes,LogLevel=ERROR"_s.arg(home),
                          server->serverAccount() + u"@127.0.0.1:"_s + server->path() + u"/school"_s, mountPoint});
            if (mounted.status != 0)
                QThread::msleep(250);
        }
        QVERIFY2(mounted.status == 0, qPrintable(mounted.out + mounted.err));
        const auto unmount = qScopeGuard([&] { as({u"fusermount3"_s, u"-u"_s, u"-z"_s, mountPoint}); });

        const Run built = as({qfile, u"build"_s, home + u"/вопросы.txt"_s, u"-o"_s,
                              mountPoint + u"/9А/q.txt"_s});
        QVERIFY2(built.status == 0, qPrintable(built.out + built.err));
        QCOMPARE(readFile(served + u"/q.txt"_s), second);
        QCOMPARE(modeOf(served + u"/q.txt"_s), 0640);
        QCOMPARE(entries(served), QStringList{u"q.txt"_s});
        // The quiz's check, as she runs it there.
        const Run checked = as({qfile, u"check"_s, mountPoint + u"/9А/q.txt"_s});
        QVERIFY2(checked.status == 0 && checked.out.contains(u"в порядке"_s), qPrintable(checked.out + checked.err));
    }

private:
    QTemporaryDir home_;
    int mounts_ = 0;
};

int main(int argc, char *argv[])
{
    for (const char *tool : {"sshfs", "fusermount3", "ssh-keygen", "ssh"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("tst_netfolder: %s is missing (packages sshfs, openssh-client); skipped\n", tool);
            return 77;
        }
    }
    if (!QFile::exists(u"/usr/sbin/sshd"_s) || !QFile::exists(u"/dev/fuse"_s)) {
        std::printf("tst_netfolder: no /usr/sbin/sshd (package openssh-server) or no /dev/fuse; skipped\n");
        return 77;
    }
    Server sshd;
    if (!sshd.start()) {
        std::printf("tst_netfolder: the test's sshd does not run: %s\n", qPrintable(sshd.why));
        // Only root may be sure an sshd of its own runs; for others it is the machine's choice.
        return ::geteuid() == 0 ? 1 : 77;
    }
    server = &sshd;
    QApplication app(argc, argv);
    TstNetFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_netfolder.moc"
