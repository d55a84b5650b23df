#pragma once

#include "editor/questionset.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>

namespace editor {

// The recovery copy of unsaved work, kept in the application's data folder
// (never beside the teacher's file). Each running editor owns one copy and
// holds its lock; a copy whose lock is free was left by an editor that ended
// without saving, and is offered at the next start.
class Recovery
{
public:
    // The folder the copies live in: the application data location.
    static QString folder();

    Recovery();
    ~Recovery();
    Recovery(const Recovery &) = delete;
    Recovery &operator=(const Recovery &) = delete;

    // Keeps set as the unsaved state of file (empty for a new set).
    void write(const QuestionSet &set, const QString &file);
    // The work is saved or given up: the copy goes.
    void remove();

    QString path() const { return path_; }

    struct Left
    {
        QString path;  // the copy itself
        QString file;  // the teacher's file it belongs to, or empty
        QDateTime written;
        QuestionSet set;
    };
    // Copies left by editors that are no longer running, newest first.
    static QList<Left> leftOver();
    static void discard(const QString &copy);

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace editor
