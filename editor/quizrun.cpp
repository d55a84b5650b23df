// SPDX-License-Identifier: MIT
#include "quizrun.h"

#include "logic/voprosrec.h"
#include "platform/system/safefile.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace editor {

// Runs the quiz as a child process in a temporary folder holding the given questions. start()
// makes the folder, writes the file and launches; stop() ends the child before it deletes the
// folder. Both signal handlers call stop() before emitting ended(), so a receiver finds running()
// false and may start again.
QuizRun::QuizRun(QObject *parent)
    : QObject(parent)
{
}

QuizRun::~QuizRun()
{
    stop();
}

QString QuizRun::folder() const
{
    return folder_ ? folder_->path() : QString();
}

QString QuizRun::start(const QByteArray &bytes)
{
    // During a run a second call returns the same empty string as a launch, and its bytes go
    // unused.
    if (process_)
        return {};
    // findExecutable knows each system's program names (itogtest.exe on Windows).
    const QString program =
        QStandardPaths::findExecutable(u"itogtest"_s, {QCoreApplication::applicationDirPath()});
    if (program.isEmpty())
        return u"рядом с редактором нет программы itogtest"_s;
    folder_ = std::make_unique<QTemporaryDir>();
    if (!folder_->isValid()) {
        const QString reason = folder_->errorString();
        folder_.reset();
        return u"не удалось создать временную папку (%1)"_s.arg(reason);
    }
    const platform::FileWrite written = platform::writeWholeFile(folder_->filePath(qtxt::fileName()), bytes);
    if (!written.ok) {
        folder_.reset();
        return u"не записан временный файл вопросов: %1"_s.arg(written.reason);
    }
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setWorkingDirectory(folder_->path());
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this] {
        stop();
        emit ended({});
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash is followed by finished(), which handles it; a failed start never emits that
        // signal.
        if (error != QProcess::FailedToStart)
            return;
        // Read before stop(), which clears process_.
        const QString reason = process_->errorString();
        stop();
        emit ended(reason);
    });
    process_->start();
    return {};
}

void QuizRun::stop()
{
    if (process_) {
        QProcess *process = process_;
        process_ = nullptr;
        // The waits below can emit finished(); once disconnected, it cannot re-enter stop() or
        // emit ended().
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        // stop() may be running inside a signal of this very process, so deletion waits for the
        // event loop.
        process->deleteLater();
    }
    folder_.reset();  // removes the folder and its q.txt
}

}  // namespace editor
