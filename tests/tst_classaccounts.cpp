// SPDX-License-Identifier: MIT
// Class entries for every account, made by real accounts of this machine: two
// teachers of the itogtest group and a student, made here and removed after.
// The student looks the entries up as a desktop does (GLib's menu lookup, run
// as the student with the system's own data folders). Needs root; skipped
// (77) without it.

#include "musthave.h"
#include "qfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <utility>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using fixture::Run;

const QString kSystemFolder = u"/usr/local/share/applications"_s;
const QString kGroupFolder = kSystemFolder + u"/itogtest"_s;

// A command as root, which must work for the test to mean anything.
void must(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(program), qPrintable(args.join(u' ')), p.readAll().constData());
}

bool succeeds(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What the student's desktop finds: "id<TAB>Path" of each itogtest entry.
const char kLookup[] = R"(
import gi
gi.require_version('Gio', '2.0')
from gi.repository import Gio
for app in Gio.AppInfo.get_all():
    if 'itogtest-' in (app.get_id() or ''):
        print(app.get_id() + '\t' + (app.get_string('Path') or ''))
)";

}  // namespace

class TstClassAccounts : public QObject
{
    Q_OBJECT

    QTemporaryDir root_;
    QString source_;
    bool madeGroup_ = false;
    QString suffix_ = QString::number(::getpid());
    QString teacher_ = u"itogt"_s + suffix_;
    QString colleague_ = u"itogc"_s + suffix_;
    QString student_ = u"itogs"_s + suffix_;
    QString folder_;  // the teacher's class folder
    QString qfile_;   // the tool, where every account may run it

    QString home(const QString &user) const { return root_.path() + u"/home/"_s + user; }

    // program run as user, in a login's plain environment.
    Run as(const QString &user, const QString &program, const QStringList &args) const
    {
        const QStringList all = QStringList{u"-u"_s, user, u"--"_s, u"/usr/bin/env"_s, u"-i"_s, u"HOME="_s + home(user),
                                            u"USER="_s + user, u"LANG=C.UTF-8"_s, u"PATH=/usr/bin:/bin"_s}
                                + fixture::sanitizerOptions() + QStringList{program};
        return fixture::run(u"/usr/sbin/runuser"_s, all + args, home(user), QProcessEnvironment());
    }

    Run launcher(const QString &user, const QStringList &args) const
    {
        return as(user, qfile_, QStringList{u"launcher"_s} + args);
    }

    // The entries of the class folder the student's menu shows.
    QStringList seenByStudent(const QString &folder) const
    {
        const Run run = as(student_, u"/usr/bin/python3"_s, {u"-c"_s, QString::fromLatin1(kLookup)});
        if (run.status != 0)
            qFatal("the lookup failed: %s", qPrintable(run.err));
        QStringList found;
        for (const QString &line : run.out.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.endsWith(u'\t' + folder))
                found << line.section(u'\t', 0, 0);
        }
        return found;
    }

    // The entries for every account, root's and the group's.
    static QStringList entriesForAll()
    {
        QStringList all;
        for (const QString &folder : {kSystemFolder, kGroupFolder}) {
            for (const QString &file : QDir(folder).entryList({u"itogtest-*.desktop"_s}, QDir::Files))
                all << folder + u'/' + file;
        }
        return all;
    }

    // Every folder and file of the class as a teacher leaves it: open to all.
    void openAll()
    {
        must(u"setfacl"_s, {u"-b"_s, folder_});
        QFile::setPermissions(folder_ + u"/.."_s, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(folder_, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(folder_ + u"/q.txt"_s, QFileDevice::Permissions(0x6644));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ITOG_MUST_HAVE(QFile::exists(u"/usr/bin/python3"_s)
                           && succeeds(u"/usr/bin/python3"_s, {u"-c"_s, u"import gi; gi.require_version('Gio', '2.0')"_s}),
                       "GLib's Python binding (python3-gi, gir1.2-glib-2.0)");
        ITOG_MUST_HAVE(succeeds(u"setfacl"_s, {u"--version"_s}), "setfacl (package acl)");
        QVERIFY(root_.isValid());
        source_ = qEnvironmentVariable("ITOG_SOURCE_DIR");
        QVERIFY(!source_.isEmpty());
        QVERIFY(QFile::setPermissions(root_.path(), QFileDevice::Permissions(0x7755)));
        // The programs and the sample where the accounts may reach them: a
        // build in root's own home (0700) they could not.
        const QString bin = root_.path() + u"/bin"_s;
        QVERIFY(QDir().mkpath(bin));
        qfile_ = bin + u"/itogtest-qfile"_s;
        for (const auto &[from, to] : {std::pair{QStringLiteral(QFILE_BINARY), qfile_},
                                       std::pair{QStringLiteral(QUIZ_BINARY), bin + u"/itogtest"_s},
                                       std::pair{source_ + u"/sample/q.txt"_s, root_.path() + u"/sample-q.txt"_s}}) {
            QVERIFY2(QFile::copy(from, to), qPrintable(from));
            QVERIFY(QFile::setPermissions(to, QFileDevice::Permissions(to.endsWith(u".txt"_s) ? 0x6444 : 0x7555)));
        }
        // The group and its folder as the package makes them, unless the
        // package is installed.
        if (!succeeds(u"getent"_s, {u"group"_s, u"itogtest"_s}) && !QFileInfo::exists(kGroupFolder)) {
            must(source_ + u"/packaging/postinst"_s, {u"configure"_s});
            madeGroup_ = true;
        }
        for (const QString &user : {teacher_, colleague_, student_}) {
            QVERIFY(QDir().mkpath(home(user)));
            QStringList args{u"--home-dir"_s, home(user), u"--no-create-home"_s, u"--shell"_s, u"/bin/sh"_s};
            if (user != student_)
                args << u"--groups"_s << u"itogtest"_s;
            must(u"useradd"_s, args << user);
            must(u"chown"_s, {user + u':'  + user, home(user)});
        }
        QVERIFY(QFile::setPermissions(root_.path() + u"/home"_s, QFileDevice::Permissions(0x7755)));
        folder_ = home(teacher_) + u"/тесты/9А"_s;
        const Run made = as(teacher_, u"/bin/mkdir"_s, {u"-p"_s, folder_});
        QCOMPARE(made.status, 0);
        QCOMPARE(as(teacher_, u"/bin/cp"_s, {root_.path() + u"/sample-q.txt"_s, folder_ + u"/q.txt"_s}).status, 0);
    }

    void cleanupTestCase()
    {
        // Entries of this run's folder only; the machine's others stay.
        for (const QString &path : entriesForAll()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(QFile::encodeName(root_.path())))
                QFile::remove(path);
        }
        for (const QString &user : {teacher_, colleague_, student_})
            succeeds(u"userdel"_s, {user});
        if (madeGroup_)
            must(source_ + u"/packaging/postrm"_s, {u"purge"_s});
    }

    // A teacher of the group makes the entry as herself; the student's menu
    // shows it, another teacher may replace it, and once she removes it the
    // student's menu no longer does.
    void memberEntrySeenByStudentAndRemoved()
    {
        openAll();
        QVERIFY(seenByStudent(folder_).isEmpty());
        const Run made = launcher(teacher_, {u"--all-users"_s, folder_, u"9А"_s});
        QVERIFY2(made.status == 0, qPrintable(made.out + made.err));
        QVERIFY2(made.out.contains(kGroupFolder + u"/itogtest-9a-"_s), qPrintable(made.out));
        const QStringList seen = seenByStudent(folder_);
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().startsWith(u"itogtest-itogtest-9a-"_s), qPrintable(seen.first()));
        // Not the teacher's own menu: nothing went to her home.
        QVERIFY(!QFileInfo::exists(home(teacher_) + u"/.local/share/applications"_s));

        const Run replaced = launcher(colleague_, {u"--all-users"_s, folder_, u"9А"_s});
        QVERIFY2(replaced.status == 0 && replaced.out.contains(u"заменён"_s), qPrintable(replaced.out + replaced.err));
        QCOMPARE(seenByStudent(folder_), seen);

        // The student may not take it away.
        const Run refused = launcher(student_, {u"--remove"_s, u"--all-users"_s, folder_, u"9А"_s});
        QCOMPARE(refused.status, 2);
        QCOMPARE(seenByStudent(folder_), seen);

        const Run removed = launcher(teacher_, {u"--remove"_s, u"--all-users"_s, folder_, u"9А"_s});
        QVERIFY2(removed.status == 0 && removed.out.contains(u"убран"_s), qPrintable(removed.out + removed.err));
        QVERIFY(seenByStudent(folder_).isEmpty());
    }

    // What the student could not open is refused before any entry is made,
    // for the group's teacher and for root alike; so is a student's own try.
    void refusals_data()
    {
        QTest::addColumn<QString>("who");     // teacher, student or root
        QTest::addColumn<QString>("change");  // what is closed: folder, parent, file, acl
        QTest::addColumn<QString>("message");
        QTest::newRow("student is no member") << u"student"_s << u""_s << u"участники группы itogtest и root"_s;
        QTest::newRow("class folder closed") << u"teacher"_s << u"folder"_s
                                             << u"другие учётные записи не могут открыть папку «@»"_s;
        QTest::newRow("a folder on the way closed") << u"teacher"_s << u"parent"_s
                                                    << u"не могут открыть папку «@/..»"_s;
        QTest::newRow("q.txt closed") << u"teacher"_s << u"file"_s << u"не могут прочитать файл «@/q.txt»"_s;
        QTest::newRow("an ACL keeps the student out") << u"teacher"_s << u"acl"_s
                                                      << u"учётная запись «$» не может открыть папку «@»"_s;
        QTest::newRow("root, class folder closed") << u"root"_s << u"folder"_s << u"не могут открыть папку «@»"_s;
    }

    void refusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, change);
        QFETCH(QString, message);
        openAll();
        if (change == u"folder")
            QVERIFY(QFile::setPermissions(folder_, QFileDevice::Permissions(0x7700)));
        else if (change == u"parent")
            QVERIFY(QFile::setPermissions(folder_ + u"/.."_s, QFileDevice::Permissions(0x7750)));
        else if (change == u"file")
            QVERIFY(QFile::setPermissions(folder_ + u"/q.txt"_s, QFileDevice::Permissions(0x6640)));
        else if (change == u"acl")
            must(u"setfacl"_s, {u"-m"_s, u"u:"_s + student_ + u":---"_s, folder_});
        message.replace(u'@', folder_).replace(u'$', student_);
        message.replace(folder_ + u"/.."_s, QFileInfo(folder_).path());

        const QStringList before = entriesForAll();
        const QStringList args{u"--all-users"_s, folder_, u"9А"_s};
        const Run run = who == u"root" ? fixture::run(qfile_, QStringList{u"launcher"_s} + args,
                                                      root_.path(), QProcessEnvironment::systemEnvironment())
                                       : launcher(who == u"student" ? student_ : teacher_, args);
        openAll();
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(entriesForAll(), before);
        QVERIFY(seenByStudent(folder_).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    if (::geteuid() != 0) {
        std::fputs("tst_classaccounts: making accounts needs root; skipped\n", stdout);
        return 77;
    }
    QCoreApplication app(argc, argv);
    TstClassAccounts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_classaccounts.moc"
