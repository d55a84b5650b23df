// SPDX-License-Identifier: MIT
#pragma once

#include "editor/questionset.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <future>
#include <memory>

namespace editor {

// A folder of the editor's own data (recovery copies, marks of open files),
// made readable by its owner alone (0700, with the folders above it that are
// the editor's); empty when it cannot be made.
QString privateFolder(const QString &name);

// Makes a file the editor keeps for the teacher readable by its owner alone
// (0600), and its folder too (0700).
void keepPrivate(const QString &file);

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

    // Keeps set as the unsaved state of file (empty for a new set), whose
    // bytes on disk had the hash base when the editing began (empty when not
    // known). Empty when written; otherwise why not, in Russian, and the copy
    // before it stays whole.
    QString write(const QuestionSet &set, const QString &file, const QByteArray &base = {});
    // The work is saved or given up: the copy goes.
    void remove();

    QString path() const { return path_; }

    struct Left
    {
        QString path;  // the copy itself
        QString file;  // the teacher's file it belongs to, or empty
        QDateTime written;
        QByteArray base;  // the hash of the file's bytes the work began from; empty when not known
        QuestionSet set;
    };
    // Copies left by editors that are no longer running, newest first.
    static QList<Left> leftOver();
    static void discard(const QString &copy);

private:
    // Waits until the lock is taken.
    void locked();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::future<void> locking_;
};

// The mark that a teacher's file is open in a running editor, kept beside the
// recovery copies and named after the file's canonical path, so that a
// second editor opening the same file is told. The mark of an editor that
// ended without removing it does not count.
class OpenMark
{
public:
    OpenMark();
    ~OpenMark();
    OpenMark(const OpenMark &) = delete;
    OpenMark &operator=(const OpenMark &) = delete;

    // Marks file as open here, giving up the mark held before; false when a
    // running editor (another process or another window) has it open, and
    // then the mark held before stays.
    bool take(const QString &file);
    void release();

    // Starts taking the mark of file on a thread of its own, so that the
    // disk's sync under a new mark overlaps the program's start; the next
    // take of that file is its outcome. dropAhead gives it up, for a file
    // that is not opened after all.
    static void takeAhead(const QString &file);
    static void dropAhead();

private:
    std::unique_ptr<QLockFile> lock_;
    QString canonical_;  // the file marked
};

}  // namespace editor
