// SPDX-License-Identifier: MIT
#pragma once

#include "editor/questionset.h"
#include "editor/recovery.h"
#include "platform/system/safefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The file an editor window edits, apart from the window: which file it is,
// what it held when it was opened or saved, the reading, writing, import and
// export of it, its mark as open and its recovery copy. QtCore only; every
// outcome comes back as facts, and the window words them and asks.
namespace editor {

// A q.txt or a text form read from disk, not yet taken for editing.
struct Opened
{
    enum Result {
        Read,
        Unreadable,  // reason says why
        Invalid,     // not a text form at all: loaded.errors
        NotText,     // importing: the file is a q.txt, not a text form
    };
    Result result = Unreadable;
    QString path;  // absolute
    QString reason;
    QByteArray bytes;
    Loaded loaded;

    bool records() const { return loaded.kind == Kind::Records; }
};

// What became of a save or an export: written, or not with the reason, and
// then whether the file that was there still holds what it held.
struct Written
{
    bool done = false;
    QString reason;        // empty when done
    bool oldKept = false;  // not done, and a file was there and is as it was
    bool inUse = false;    // done, and a running test had the old file open
};

// A recovery copy an editor left, and how its file stands on disk now.
struct RecoveryOffer
{
    Recovery::Left left;
    // The file holds other bytes than the editor that left the copy had
    // opened or saved (for a copy that does not say, it changed after the
    // copy was written): the copy lacks that work, and saving it over the
    // file would lose it.
    bool newerOnDisk = false;
    QDateTime changed;  // when the file last changed on disk; invalid when it is not there
};

// A write in place of a file that did not finish (the program writing it
// ended, or the power went): the copy of the file's old bytes, made before
// the write, and how the file stands on disk now.
struct BackupOffer
{
    platform::UnfinishedWrite write;
    QDateTime changed;  // when the file last changed on disk; invalid when it is not there
};

class FileSession
{
public:
    // Writes a whole file: the platform's safe write, or a stand-in.
    using Writer = std::function<platform::FileWrite(const QString &path, const QByteArray &bytes)>;

    FileSession();
    FileSession(const FileSession &) = delete;
    FileSession &operator=(const FileSession &) = delete;

    void setWriter(Writer writer) { writer_ = std::move(writer); }

    // The q.txt being edited, absolute; empty for a test not saved as one.
    QString path() const { return path_; }
    // The text form the test came from when it has no q.txt yet; else empty.
    QString textSource() const { return textSource_; }
    // The problems of the file as it was opened or saved.
    const QList<questions::Finding> &notes() const { return notes_; }

    // A new test: no file, nothing on disk.
    void clear();

    // Reads path as a q.txt or a text form; nothing changes here yet.
    Opened read(const QString &path) const;
    // Reads path as a text form only, for importing.
    Opened readText(const QString &path) const;
    // Marks path as open in this editor, giving up the mark held before;
    // false when another running editor has it open (the old mark stays).
    bool mark(const QString &path) { return mark_.take(path); }
    void unmark() { mark_.release(); }
    // The file read becomes the one edited. A q.txt is edited in place; a
    // text form and an import are a test without a q.txt.
    void take(const Opened &opened);
    void takeImported(const Opened &opened);

    // When path is the file edited and it holds other bytes than it did when
    // opened or saved here: the time it changed on disk. Nothing when it is
    // another file, unchanged, or not there to read.
    std::optional<QDateTime> changedOnDisk(const QString &path) const;
    std::optional<QDateTime> changedOnDisk() const { return changedOnDisk(path_); }

    // Writes bytes (a whole q.txt) to path. When written, path is the file
    // edited, as saved, and the recovery copy goes.
    Written save(const QString &path, const QByteArray &bytes);
    // The text form of the q.txt bytes, written to path; the session stays.
    Written exportText(const QString &path, const QByteArray &bytes);

    // Keeps set as the unsaved work on this file; empty when written,
    // otherwise why not, in Russian.
    QString writeRecovery(const QuestionSet &set);
    void dropRecovery() { recovery_.remove(); }

    // The newest copy left by an editor that ended without saving.
    static std::optional<RecoveryOffer> recoveryOffer();
    static void discard(const RecoveryOffer &offer) { Recovery::discard(offer.left.path); }
    // After the copy's file was read and taken: the file counts as it stood
    // when the copy's editor had it, so that the first save over newer work
    // asks as for any file changed on disk.
    void restored(const RecoveryOffer &offer);

    // The newest write in place that did not finish, its file holding
    // neither its old bytes nor all the new ones.
    static std::optional<BackupOffer> backupOffer();
    // The copy is given up: the offer goes, and so does the copy.
    static void discard(const BackupOffer &offer) { platform::settleUnfinishedWrite(offer.write.backup, true); }
    // The copy of the old bytes, read as read() reads a file.
    Opened readBackup(const BackupOffer &offer) const { return read(offer.write.backup); }
    // The copy read becomes the work on its file, which is not written: the
    // session has the file as it now stands on disk. The offer goes; the copy
    // stays as after a write that finished.
    void takeBackup(const Opened &copy, const BackupOffer &offer);

private:
    QString path_;
    QString textSource_;
    QByteArray savedHash_;  // of what path_ held when opened or last saved
    QList<questions::Finding> notes_;
    OpenMark mark_;
    Recovery recovery_;
    Writer writer_;
};

}  // namespace editor
