// SPDX-License-Identifier: MIT
// itogtest-qfile launcher: one menu entry per class, in a home folder of the
// test's own, read back as a desktop reads it.

#include "musthave.h"
#include "qfixture.h"
#include "platform/system/menushortcut.h"
#include "authoring/classentry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using fixture::Run;

// The tool run with HOME in home and no XDG_DATA_HOME, unless one is given.
Run runTool(const QString &binary, const QStringList &args, const QString &home, const QString &dataHome = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    env.remove(u"XDG_DATA_HOME"_s);
    if (!dataHome.isNull())
        env.insert(u"XDG_DATA_HOME"_s, dataHome);
    return fixture::run(binary, args, home, env);
}

Run launcher(const QStringList &args, const QString &home, const QString &dataHome = {})
{
    return runTool(QStringLiteral(QFILE_BINARY), QStringList{u"launcher"_s} + args, home, dataHome);
}

using fixture::writeFile;

// A folder holding a well-formed q.txt; its absolute path.
QString questionsFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        qFatal("cannot make %s", qPrintable(path));
    writeFile(path + u"/q.txt"_s, fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)));
    return path;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// desktop-file-validate's complaints about the entry; empty when it is valid.
QString validation(const QString &entryPath)
{
    QProcess process;
    process.start(QStringLiteral(ITOG_DESKTOP_VALIDATE), {entryPath});
    if (!process.waitForFinished(fixture::scaled(60000)))
        return u"desktop-file-validate did not finish"_s;
    const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode() == 0 && said.trimmed().isEmpty() ? QString() : said + u" (exit %1)"_s.arg(process.exitCode());
}

}  // namespace

class TstLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two classes in a fresh home: two valid entries named for their classes,
    // which a second run replaces and --remove takes away again.
    void twoClassesInAFreshHome()
    {
        ITOG_MUST_HAVE(QStringLiteral(ITOG_DESKTOP_VALIDATE).endsWith(u"desktop-file-validate"_s),
                       "desktop-file-validate");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString apps = home.path() + u"/.local/share/applications"_s;
        struct Class
        {
            QString folder;
            QString name;
        };
        const QList<Class> classes = {
            {questionsFolder(home.path() + u"/тесты/9А"_s), u"9А"_s},
            {questionsFolder(home.path() + u"/тесты/10 \"Б\" $HOME \\ %u; «с»"_s),
             u"10 «Б» \"вечерний\" / $HOME \\ 50% ; Ünïcode"_s},
        };

        for (const Class &c : classes) {
            const Run run = launcher({c.folder, c.name}, home.path());
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.contains(u"записан"_s), qPrintable(run.out + run.err));
        }
        QStringList files = entries(apps);
        QCOMPARE(files.size(), 2);
        for (const QString &file : files) {
            QVERIFY2(QRegularExpression(u"^itogtest-[a-z0-9-]+\\.desktop$"_s).match(file).hasMatch(), qPrintable(file));
            const QString path = apps + u'/' + file;
            QVERIFY2(validation(path).isEmpty(), qPrintable(file + u": "_s + validation(path)));
        }
        for (const Class &c : classes) {
            const auto it = std::find_if(files.cbegin(), files.cend(), [&](const QString &file) {
                return platform::menuShortcutAt(apps + u'/' + file).workingFolder == c.folder;
            });
            QVERIFY2(it != files.cend(), qPrintable(c.folder));
            QCOMPARE(platform::menuShortcutAt(apps + u'/' + *it).localName, u"Итоговый тест — "_s + c.name);
            QVERIFY(platform::menuShortcutAt(apps + u'/' + *it).name.endsWith(u" — "_s + c.name));
        }

        // Again for the same folder and class, the name given with spaces
        // around it and the folder by a relative path: the same entry replaced.
        const QString before = files.join(u' ');
        const Run again = launcher({u"тесты/9А/"_s, u"  9А "_s}, home.path());
        QCOMPARE(again.status, 0);
        QVERIFY2(again.out.contains(u"заменён"_s), qPrintable(again.out));
        QCOMPARE(entries(apps).join(u' '), before);

        // The same class in another folder is another entry.
        const QString other = questionsFolder(home.path() + u"/другие/9А"_s);
        QCOMPARE(launcher({other, u"9А"_s}, home.path()).status, 0);
        QCOMPARE(entries(apps).size(), 3);

        const Run removed = launcher({u"--remove"_s, classes[0].folder, u"9А"_s}, home.path());
        QCOMPARE(removed.status, 0);
        QVERIFY2(removed.out.contains(u"убран"_s), qPrintable(removed.out));
        files = entries(apps);
        QCOMPARE(files.size(), 2);
        for (const QString &file : files)
            QVERIFY(platform::menuShortcutAt(apps + u'/' + file).workingFolder != classes[0].folder);
        const Run twice = launcher({classes[0].folder, u"9А"_s, u"--remove"_s}, home.path());
        QCOMPARE(twice.status, 0);
        QVERIFY2(twice.out.contains(u"убирать нечего"_s), qPrintable(twice.out));
        QCOMPARE(entries(apps).size(), 2);
    }

    // An absolute XDG_DATA_HOME is where the entries go; a relative one is
    // no setting and the default folder is used.
    void dataHome_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("folder");  // under the home
        QTest::newRow("absolute") << u"@/данные"_s << u"данные/applications"_s;
        QTest::newRow("relative") << u"данные"_s << u".local/share/applications"_s;
        QTest::newRow("empty") << u""_s << u".local/share/applications"_s;
    }

    void dataHome()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, folder);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        dataHome.replace(u'@', home.path());
        const QString questions = questionsFolder(home.path() + u"/9Б"_s);
        QCOMPARE(launcher({questions, u"9Б"_s}, home.path(), dataHome).status, 0);
        QCOMPARE(entries(home.path() + u'/' + folder).size(), 1);
    }

    // What is refused writes nothing and says why.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");  // "@" stands for the questions folder
        QTest::addColumn<QByteArray>("qtxt");   // what the folder's q.txt holds
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QByteArray good = fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s));
        QTest::newRow("q.txt with problems") << QStringList{u"@"_s, u"9А"_s} << good.left(4000) << 1
                                             << u"Ярлык не записан: сначала исправьте q.txt."_s;
        QTest::newRow("empty q.txt") << QStringList{u"@"_s, u"9А"_s} << QByteArray() << 1 << u"файл пуст"_s;
        QTest::newRow("no q.txt") << QStringList{u"@"_s, u"9А"_s} << QByteArray("-") << 2 << u"такого файла нет"_s;
        QTest::newRow("no folder") << QStringList{u"@/нет"_s, u"9А"_s} << good << 2 << u"нет папки"_s;
        QTest::newRow("empty class") << QStringList{u"@"_s, u"  "_s} << good << 2 << u"название класса пусто"_s;
        QTest::newRow("line break in the class") << QStringList{u"@"_s, u"9\nА"_s} << good << 2
                                                 << u"название класса не годится: в нём перенос строки"_s;
        QTest::newRow("tab in the class") << QStringList{u"@"_s, u"9\tА"_s} << good << 2
                                          << u"название класса не годится: в нём знак табуляции"_s;
        QTest::newRow("line break in the folder") << QStringList{u"@/a\nb"_s, u"9А"_s} << good << 2
                                                  << u"имя папки не годится"_s;
        QTest::newRow("no class") << QStringList{u"@"_s} << good << 2 << u"нужны папка и название класса"_s;
        QTest::newRow("unknown option") << QStringList{u"@"_s, u"9А"_s, u"--all"_s} << good << 2
                                        << u"неизвестный ключ «--all»"_s;
        if (::geteuid() != 0)
            QTest::newRow("all users, not root") << QStringList{u"--all-users"_s, u"@"_s, u"9А"_s} << good << 2
                                                 << u"ярлык для всех учётных записей дела"_s;
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, qtxt);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString folder = home.path() + u"/9А"_s;
        QVERIFY(QDir().mkpath(folder));
        if (qtxt != "-")
            writeFile(folder + u"/q.txt"_s, qtxt);
        for (QString &arg : args)
            arg.replace(u'@', folder);
        const Run run = launcher(args, home.path());
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.out + run.err));
        QVERIFY(!QDir(home.path() + u"/.local/share/applications"_s).exists());
    }

    // The entry as a desktop starts it: GLib reads its command and folder, and
    // runs the quiz (here a stand-in that notes where and as what it runs),
    // however strange the names of the program's folder and the questions'.
    void desktopStartsTheQuizInTheFolder()
    {
        const QString gio = QStandardPaths::findExecutable(u"gio"_s);
        ITOG_MUST_HAVE(!gio.isEmpty(), "gio (package libglib2.0-bin)");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString bin = home.path() + u"/про\"грамма $HOME ' `x` \\ ;"_s;
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::copy(QStringLiteral(QFILE_BINARY), bin + u"/itogtest-qfile"_s));
        QVERIFY(QFile::setPermissions(bin + u"/itogtest-qfile"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString noted = home.path() + u"/ran"_s;
        writeFile(bin + u"/itogtest"_s, "#!/bin/sh\npwd -P > \"$RAN\"\necho \"$0\" >> \"$RAN\"\n");
        QVERIFY(QFile::setPermissions(bin + u"/itogtest"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString questions = questionsFolder(home.path() + u"/класс \"9А\" $HOME \\ 100%"_s);

        const Run made = runTool(bin + u"/itogtest-qfile"_s, {u"launcher"_s, questions, u"9А"_s}, home.path());
        QCOMPARE(made.status, 0);
        const QString apps = home.path() + u"/.local/share/applications"_s;
        QCOMPARE(entries(apps).size(), 1);

        QProcess launch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"RAN"_s, noted);
        launch.setProcessEnvironment(env);
        // GLib's own launcher; a GLib older than 2.72 (Debian 11) has no
        // "gio launch", and its Python binding makes the same call then.
        const QString entry = apps + u'/' + entries(apps).first();
        QProcess probe;
        probe.start(gio, {u"help"_s, u"launch"_s});
        QVERIFY(probe.waitForFinished(fixture::scaled(60000)));
        if (probe.exitCode() == 0) {
            launch.start(gio, {u"launch"_s, entry});
        } else {
            launch.start(u"/usr/bin/python3"_s,
                         {u"-c"_s,
                          u"import sys; from gi.repository import Gio; "
                          u"sys.exit(not Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch([], None))"_s,
                          entry});
        }
        QVERIFY(launch.waitForFinished(fixture::scaled(60000)));
        QCOMPARE(launch.exitCode(), 0);
        // gio returns once the stand-in is started, not when it is done.
        const auto said = [&noted] {
            QFile f(noted);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        QVERIFY(fixture::waitUntil([&said] { return said().count(u'\n') == 2; }, 10000));
        const QStringList lines = said().split(u'\n');
        QCOMPARE(lines.value(0), QDir(questions).canonicalPath());
        QCOMPARE(lines.value(1), bin + u"/itogtest"_s);
    }

    // The editor's way in: entries made by the tool are listed with folder and
    // class, a file of the same prefix that no folder and class give is not,
    // and what the library makes or removes the tool sees, and the reverse.
    void libraryListsMakesAndRemoves()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qunsetenv("XDG_DATA_HOME");
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QString a = questionsFolder(home.path() + u"/8А"_s);
        const QString b = questionsFolder(home.path() + u"/8Б"_s);
        QCOMPARE(launcher({a, u"8А"_s}, home.path()).status, 0);
        const QString apps = home.path() + u"/.local/share/applications"_s;
        writeFile(apps + u"/itogtest-stray.desktop"_s, "[Desktop Entry]\nName[ru]=Итоговый тест — 5В\nPath=/tmp\n");

        const classentry::Result made = classentry::makeClassEntry(b, u"8Б"_s, false);
        QVERIFY2(made.ok(), qPrintable(made.message));
        QVERIFY2(made.message.startsWith(u"Ярлык «Итоговый тест — 8Б» записан: "_s), qPrintable(made.message));
        QCOMPARE(platform::menuShortcutAt(made.path).workingFolder, b);

        const auto mine = [] {
            QStringList listed;
            for (const classentry::Entry &e : classentry::classEntries()) {
                if (!e.allUsers)
                    listed << e.className + u" @ "_s + e.folder;
            }
            listed.sort();
            return listed;
        };
        QCOMPARE(mine(), (QStringList{u"8А @ "_s + a, u"8Б @ "_s + b}));

        const classentry::Result removed = classentry::removeClassEntry(a, u"8А"_s, false);
        QVERIFY2(removed.ok() && removed.replaced, qPrintable(removed.message));
        QCOMPARE(mine(), QStringList{u"8Б @ "_s + b});
        const Run again = launcher({u"--remove"_s, a, u"8А"_s}, home.path());
        QVERIFY2(again.out.contains(u"убирать нечего"_s), qPrintable(again.out));

        // A q.txt with problems: nothing made, the problems in the message.
        writeFile(a + u"/q.txt"_s, fixture::file(fixture::numbered(u"АБВГАБВГАБ"_s)).left(4000));
        const classentry::Result refused = classentry::makeClassEntry(a, u"8А"_s, false);
        QCOMPARE(refused.status, classentry::Status::Problems);
        QVERIFY2(refused.message.contains(u"длина файла 4000 байт"_s)
                     && refused.message.endsWith(u"Ярлык не записан: сначала исправьте q.txt."_s),
                 qPrintable(refused.message));
        QCOMPARE(mine(), QStringList{u"8Б @ "_s + b});
    }
};

QTEST_GUILESS_MAIN(TstLauncher)
#include "tst_launcher.moc"
