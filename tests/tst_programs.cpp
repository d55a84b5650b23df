// SPDX-License-Identifier: MIT
// Every installed program answers --help and --version on its own, without a
// display and without touching the folder it is started in; and says on
// stderr only what a teacher can act on.

#include "qfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TstPrograms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersInfoOptions_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("start");  // how standard output starts
        QTest::addColumn<QString>("holds");  // and a part of it further on

        const QString version = QStringLiteral(ITOG_VERSION);
        const QString quiz = QStringLiteral(QUIZ_BINARY);
        const QString qfile = QStringLiteral(QFILE_BINARY);
        const QString editor = QStringLiteral(EDITOR_BINARY);
        QTest::newRow("itogtest --version") << quiz << QStringList{u"--version"_s}
                                            << u"itogtest "_s + version + u'\n' << QString();
        QTest::newRow("itogtest --help") << quiz << QStringList{u"--help"_s}
                                         << u"itogtest — итоговый тест"_s << u"q.txt в текущей папке"_s;
        QTest::newRow("itogtest -h") << quiz << QStringList{u"-h"_s}
                                     << u"itogtest — итоговый тест"_s << u"itogtest --version"_s;
        QTest::newRow("itogtest-qfile --version") << qfile << QStringList{u"--version"_s}
                                                  << u"itogtest-qfile "_s + version + u'\n' << QString();
        QTest::newRow("itogtest-qfile --help") << qfile << QStringList{u"--help"_s}
                                               << u"itogtest-qfile — файл вопросов"_s << u"--version"_s;
        QTest::newRow("itogtest-editor --version") << editor << QStringList{u"--version"_s}
                                                   << u"itogtest-editor "_s + version + u'\n' << QString();
        QTest::newRow("itogtest-editor --help") << editor << QStringList{u"--help"_s}
                                                << u"itogtest-editor — редактор"_s << u"Проверить в тесте"_s;
    }

    void answersInfoOptions()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QString, start);
        QFETCH(QString, holds);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess process;
        process.setWorkingDirectory(dir.path());
        // A platform that does not exist: a program that opened a window here would abort.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"no-such-platform"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        process.setProcessEnvironment(env);
        process.start(program, args);
        QVERIFY(process.waitForFinished(fixture::scaled(60000)));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(out.startsWith(start), qPrintable(out));
        if (holds.isEmpty())
            QCOMPARE(out, start);
        else
            QVERIFY2(out.contains(holds), qPrintable(out));
        QCOMPARE(err, QString());
        // No q.txt made, nothing else either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The sample, checked from a session without a runtime folder (su, a
    // console) or with one the program cannot use (su without "-" keeps
    // root's), and on a machine whose fonts lack the forms' face.
    void checkSpeaksPlainly_data()
    {
        QTest::addColumn<QString>("runtime");   // XDG_RUNTIME_DIR under the test's folder; empty: unset
        QTest::addColumn<bool>("withoutForm");  // Liberation Sans hidden from fontconfig
        QTest::addColumn<QString>("err");       // what stderr holds, whole
        QTest::addColumn<bool>("warns");        // whether check warns of cut texts

        QTest::newRow("no XDG_RUNTIME_DIR") << QString() << false << QString() << false;
        QTest::newRow("XDG_RUNTIME_DIR that cannot be made")
            << u"missing/runtime"_s << false << QString() << false;
        QTest::newRow("no Liberation Sans")
            << QString() << true
            << u"itogtest-qfile: нет шрифта «Liberation Sans»: окна и проверка длины текстов используют "
               u"«DejaVu Sans», и что помещается на экране, может отличаться от компьютеров с этим "
               u"шрифтом. Установите пакет fonts-liberation: sudo apt-get install fonts-liberation\n"_s
            << true;
    }

    void checkSpeaksPlainly()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, withoutForm);
        QFETCH(QString, err);
        QFETCH(bool, warns);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"XDG_RUNTIME_DIR"_s);
        if (!runtime.isEmpty())
            env.insert(u"XDG_RUNTIME_DIR"_s, dir.filePath(runtime));
        env.remove(u"QT_QPA_PLATFORM"_s);
        env.remove(u"QT_LOGGING_RULES"_s);
        if (withoutForm) {
            // Debian's own configuration, with the DejaVu fonts only.
            QFile conf(dir.filePath(u"fonts.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                       "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                       "  <cachedir>" + dir.filePath(u"cache"_s).toUtf8() + "</cachedir>\n"
                       "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n");
            conf.close();
            env.insert(u"FONTCONFIG_FILE"_s, conf.fileName());
        }
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QFILE_BINARY), {u"check"_s, QStringLiteral(SAMPLE_QFILE)});
        QVERIFY(process.waitForFinished(fixture::scaled(60000)));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), err);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(out.contains(u"в порядке"_s), qPrintable(out));
        QCOMPARE(out.contains(u"внимание"_s), warns);
    }
};

QTEST_GUILESS_MAIN(TstPrograms)
#include "tst_programs.moc"
