// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Readable question-file fixtures: text in, q.txt bytes out.
namespace fixture {

struct Question
{
    QString tekst;
    QStringList variants;  // four texts, "А" to "Г"
    QString letter;        // normally one of the four capitals
};

// One 456-byte record: each field encoded in code page 1251 and padded with
// spaces. A text that does not fit its field fails the test.
QByteArray record(const Question &q);

// Question n reads "Вопрос n", its variants "Ответ n.k", and its letter comes
// from letters[n - 1] (for example u"АБВГАБВГАБ"_s).
QList<Question> numbered(const QString &letters);

QByteArray file(const QList<Question> &questions);

// What a program that a test ran did.
struct Run
{
    int status = -1;  // -1 when it did not end normally within a (scaled) minute
    QString out;
    QString err;
};

// A named pipe (a FIFO) with no writer, made at path: reading it would wait for
// ever. Windows has no pipes at a file's path; there hasPathPipes() is false
// and there is nothing to make.
bool hasPathPipes();
bool makePipe(const QString &path);

// Whether a file deleted while another handle holds it open stays readable
// under its name until that handle closes: so under Wine, which models
// neither Windows' refusal to open a file whose deletion is pending nor the
// immediate deletion of Windows 10's NTFS. The quiz's mark of q.txt in use
// is such a handle.
bool keepsDeletedOpenFiles();

// How many times longer than on an idle machine a wait may take here: twice
// the load (runnable processes over the last minute) a processor this test
// may use, rounded up, from 1 to 8; ITOG_WAIT_SCALE gives it instead. Waits
// end as soon as what they wait for holds, so only a failure takes longer.
int waitScale();

// ms times waitScale().
int scaled(int ms);

// Processes events until predicate holds or scaled(ms) have passed; whether
// it held.
template<typename Predicate>
bool waitUntil(Predicate predicate, int ms)
{
    return QTest::qWaitFor(predicate, scaled(ms));
}

// Runs program in dir with the environment and waits for it to end.
// The whole of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Replaces a file by bytes; a test that cannot even do that stops at once.
void writeFile(const QString &path, const QByteArray &bytes);

Run run(const QString &program, const QStringList &args, const QString &dir,
        const QProcessEnvironment &environment);

// The sanitizers' options of this run as NAME=value, for a program started in
// a login's plain environment (env -i): without them a sanitized program
// reads none of the suppressions and reports what the system's libraries keep.
QStringList sanitizerOptions();

// A fresh temporary directory made the working directory for one test, and
// the previous one restored afterwards.
class WorkDir
{
public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir &) = delete;
    WorkDir &operator=(const WorkDir &) = delete;

    QString path() const { return dir_.path(); }
    QString qtxt() const;                          // absolute path of q.txt
    void writeQ(const QByteArray &bytes) const;     // replaces q.txt
    QByteArray readQ() const;                      // its bytes; empty when it is no regular file

private:
    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace fixture
