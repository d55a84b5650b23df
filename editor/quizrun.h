// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>

#include <memory>

class QTemporaryDir;

namespace editor {

// «Проверить в тесте»: the quiz (the program itogtest beside the editor) run
// on questions that are being edited, in a temporary folder of its own that
// goes when the quiz ends, so the teacher's file is never touched.
class QuizRun : public QObject
{
    Q_OBJECT

public:
    explicit QuizRun(QObject *parent = nullptr);
    ~QuizRun() override;

    // Starts the quiz on the bytes of a whole q.txt. Empty when it started;
    // otherwise why not, in Russian.
    QString start(const QByteArray &bytes);
    // Ends the quiz, if it runs, and removes its folder.
    void stop();

    bool running() const { return process_ != nullptr; }
    QString folder() const;
    QProcess *process() const { return process_; }

signals:
    // The quiz ended, by itself or by stop(); failed says why when it never started.
    void ended(const QString &failed);

private:
    QPointer<QProcess> process_;
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace editor
