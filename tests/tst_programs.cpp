// Every installed program answers --help and --version on its own, without a
// display and without touching the folder it is started in.

#include <QDir>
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
        QVERIFY(process.waitForFinished(60000));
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
};

QTEST_GUILESS_MAIN(TstPrograms)
#include "tst_programs.moc"
