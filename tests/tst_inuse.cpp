// SPDX-License-Identifier: MIT
// The mark of a q.txt in use, between processes as in a classroom: quizzes
// read their questions through the quiz's own reading (each a run of this
// program as a helper), and the editor's save asks about the mark, replaces
// the file under the running quizzes and says that a test runs on it.

#include "editor/filesession.h"
#include "logic/questionfile.h"
#include "platform/runtime/programend.h"
#include "platform/system/inuse.h"
#include "qfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr char kHelper[] = "--quiz-in";

// The helper: a quiz in folder, asking question n for each line "n" on its
// standard input and answering with the question's text, or "ended: …" when
// the quiz's reading ended the program; it stops at the end of the input.
int runQuiz(const QString &folder)
{
    if (!QDir::setCurrent(folder))
        return 2;
    std::string line;
    while (std::getline(std::cin, line)) {
        QString answer;
        try {
            QuestionFile file;
            answer = file.read(qint16(std::stoi(line))).tekst.trimmed();
            file.close();
        } catch (const platform::ProgramEnd &end) {
            answer = u"ended: "_s + end.report;
        }
        std::fputs((answer + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

// A running helper, ended when it goes.
class Quiz
{
public:
    explicit Quiz(const QString &folder)
    {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QString::fromLatin1(kHelper), folder});
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
    }
    ~Quiz() { end(); }
    Quiz(const Quiz &) = delete;
    Quiz &operator=(const Quiz &) = delete;

    // The text of question n as this quiz read it; empty when it said nothing.
    QString ask(int n)
    {
        process_.write(QByteArray::number(n) + '\n');
        if (!fixture::waitUntil([&] { return process_.canReadLine(); }, 10000))
            return {};
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    // Ends the quiz as its window's closing would: the program goes, and
    // with it its handles.
    bool end()
    {
        if (process_.state() == QProcess::NotRunning)
            return true;
        process_.closeWriteChannel();
        return process_.waitForFinished(fixture::scaled(10000));
    }

private:
    QProcess process_;
};

QByteArray classQuestions(const QString &second)
{
    QList<fixture::Question> q = fixture::numbered(u"АБВГАБВГАБ"_s);
    q[1].tekst = second;
    return fixture::file(q);
}

}  // namespace

class TestInUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void saveOverARunningTestSaysSo();
    void quizzesMarkTheSameFileTogether();
};

// A test starts; the teacher saves: the save says a test runs on the file,
// the quiz's next question comes from the new version, and the mark follows
// it there. Until a question is read, and once the quiz has ended, or on
// another class's file, nothing is in use.
void TestInUse::saveOverARunningTestSaysSo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(u"8А класс"_s);
    const QString other = dir.filePath(u"9Б класс"_s);
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(other));
    const QString q = folder + u"/q.txt"_s;
    fixture::writeFile(q, classQuestions(u"Вопрос 2"_s));
    fixture::writeFile(other + u"/q.txt"_s, classQuestions(u"Вопрос 2"_s));

    editor::FileSession session;
    Quiz quiz(folder);
    QVERIFY(!platform::markedInUse(q));
    QCOMPARE(quiz.ask(1), u"Вопрос 1"_s);
    QVERIFY(platform::markedInUse(q));
    QVERIFY(!platform::markedInUse(other + u"/q.txt"_s));

    editor::Written saved = session.save(q, classQuestions(u"Вопрос 2, исправленный"_s));
    QVERIFY2(saved.done, qPrintable(saved.reason));
    QVERIFY(saved.inUse);
    // The mark stayed on the file the save replaced.
    QVERIFY(!platform::markedInUse(q));
    QCOMPARE(quiz.ask(2), u"Вопрос 2, исправленный"_s);
    QVERIFY(platform::markedInUse(q));

    saved = session.save(q, classQuestions(u"Вопрос 2, ещё раз"_s));
    QVERIFY2(saved.done, qPrintable(saved.reason));
    QVERIFY(saved.inUse);
    QCOMPARE(quiz.ask(3), u"Вопрос 3"_s);
    QCOMPARE(quiz.ask(2), u"Вопрос 2, ещё раз"_s);

    QVERIFY(quiz.end());
    QVERIFY(!platform::markedInUse(q));
    saved = session.save(q, classQuestions(u"Вопрос 2"_s));
    QVERIFY2(saved.done, qPrintable(saved.reason));
    QVERIFY(!saved.inUse);
    QCOMPARE(fixture::readFile(q), classQuestions(u"Вопрос 2"_s));
}

// Two students at one file: neither's mark keeps the other from reading and
// marking it, a question of the mark keeps neither out, and the file is in
// use until the last of them ends.
void TestInUse::quizzesMarkTheSameFileTogether()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString q = dir.filePath(u"q.txt"_s);
    fixture::writeFile(q, classQuestions(u"Вопрос 2"_s));
    auto first = std::make_unique<Quiz>(dir.path());
    Quiz second(dir.path());
    QCOMPARE(first->ask(1), u"Вопрос 1"_s);
    QCOMPARE(second.ask(1), u"Вопрос 1"_s);
    for (int n = 2; n <= 10; ++n) {
        QVERIFY(platform::markedInUse(q));
        QCOMPARE(first->ask(n), u"Вопрос %1"_s.arg(n));
        QCOMPARE(second.ask(n), u"Вопрос %1"_s.arg(n));
    }
    QVERIFY(first->end());
    first.reset();
    QVERIFY(platform::markedInUse(q));
    QVERIFY(second.end());
    QVERIFY(!platform::markedInUse(q));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The arguments as the system gave them, Cyrillic folders whole.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String(kHelper))
        return runQuiz(args.at(2));
    TestInUse test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inuse.moc"
