// SPDX-License-Identifier: MIT
#include "qfixture.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

namespace fixture {
namespace {

// Writes one byte for each character and leaves the rest of the field as the caller filled it.
// Text that is too long or has no byte in the code page ends the test run rather than being cut.
// The caller must see that offset plus width stays inside rec.
void put(QByteArray &rec, int offset, int width, const QString &text)
{
    if (text.size() > width)
        qFatal("fixture: \"%s\" does not fit a field of %d", qPrintable(text), width);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto byte = platform::cp1251::fromUnicode(text.at(i));
        if (!byte)
            qFatal("fixture: \"%s\" is not code page 1251 text", qPrintable(text));
        rec.data()[offset + i] = static_cast<char>(*byte);
    }
}

}  // namespace

QByteArray record(const Question &q)
{
    // 456 is 255 for the question, four variants of 50 and one letter; spaces pad whatever put()
    // leaves.
    QByteArray rec(456, ' ');
    put(rec, 0, 255, q.tekst);
    for (int k = 0; k < 4; ++k)
        put(rec, 255 + 50 * k, 50, q.variants.value(k));
    put(rec, 455, 1, q.letter);
    return rec;
}

QList<Question> numbered(const QString &letters)
{
    QList<Question> questions;
    // Counts from 1 for the texts, hence n - 1 for the letter: the second letter goes with "Вопрос
    // 2" and "Ответ 2.1" to "Ответ 2.4".
    for (qsizetype n = 1; n <= letters.size(); ++n) {
        Question q;
        q.tekst = QStringLiteral("Вопрос %1").arg(n);
        for (int k = 1; k <= 4; ++k)
            q.variants << QStringLiteral("Ответ %1.%2").arg(n).arg(k);
        q.letter = letters.at(n - 1);
        questions << q;
    }
    return questions;
}

QByteArray file(const QList<Question> &questions)
{
    QByteArray bytes;
    for (const Question &q : questions)
        bytes += record(q);
    return bytes;
}

int waitScale()
{
    // Worked out once, so a change of load or of the variable during the run has no effect.
    static const int scale = [] {
        bool ok = false;
        const int given = qEnvironmentVariableIntValue("ITOG_WAIT_SCALE", &ok);
        // Text that is no number, zero and negative values fall through to the measured scale.
        if (ok && given > 0)
            return given;
#ifdef Q_OS_LINUX
        double load = 0;
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        if (::getloadavg(&load, 1) != 1 || ::sched_getaffinity(0, sizeof cpus, &cpus) != 0)
            return 1;
        // Divides by the processors this process may run on, which can be fewer than the machine
        // has.
        const double perProcessor = load / std::max(1, CPU_COUNT(&cpus));
        // A load of 6 on 4 processors is 1.5 each, giving 3; an idle machine gives 0, raised to 1.
        return std::clamp(static_cast<int>(std::ceil(2 * perProcessor)), 1, 8);
#else
        return 1;
#endif
    }();
    return scale;
}

int scaled(int ms)
{
    return ms * waitScale();
}

Run run(const QString &program, const QStringList &args, const QString &dir,
        const QProcessEnvironment &environment)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessEnvironment(environment);
    process.start(program, args);
    Run done;
    // A program that cannot start, runs out of time or crashes gives a Run with its default
    // values, without any output it had written.
    if (!process.waitForFinished(scaled(60000)) || process.exitStatus() != QProcess::NormalExit)
        return done;
    done.status = process.exitCode();
    done.out = QString::fromUtf8(process.readAllStandardOutput());
    done.err = QString::fromUtf8(process.readAllStandardError());
    return done;
}

QStringList sanitizerOptions()
{
    QStringList options;
    const QProcessEnvironment here = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                QStringLiteral("UBSAN_OPTIONS")}) {
        if (here.contains(name))
            options << name + QLatin1Char('=') + here.value(name);
    }
    return options;
}

WorkDir::WorkDir()
    : previous_(QDir::currentPath())
{
    // previous_ is already set by the initialiser, before the current folder changes here.
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        qFatal("fixture: cannot make a temporary working directory");
}

WorkDir::~WorkDir()
{
    // The body runs before the members are destroyed, so the process has left the folder by the
    // time dir_ goes.
    QDir::setCurrent(previous_);
}

QString WorkDir::qtxt() const
{
    return QDir(dir_.path()).absoluteFilePath(QStringLiteral("q.txt"));
}

void WorkDir::writeQ(const QByteArray &bytes) const
{
    QFile f(qtxt());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("fixture: cannot write q.txt");
}

QByteArray WorkDir::readQ() const
{
    // Checked before opening, since on POSIX opening a pipe to read waits for a writer.
    if (!QFileInfo(qtxt()).isFile())
        return {};  // a folder or a pipe holds no bytes to compare
    QFile f(qtxt());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

}  // namespace fixture
