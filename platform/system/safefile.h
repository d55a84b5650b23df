// SPDX-License-Identifier: MIT
#pragma once

// Whole small files, read and written so that no program of ours blocks on a
// pipe, reads a device until memory runs out, or reports a write that did not
// reach the disk. Every reason is a Russian phrase meant for the user, e.g.
// «на диске нет места»; callers put it after their own words.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

namespace platform {

// Opens path for reading only, never blocking, and keeps it open only when
// what was opened (not a look at the path before) is a regular file. False
// with *reason set when it is missing, a folder, a pipe or device, or cannot
// be opened.
bool openRegularFile(QFile &file, const QString &path, QString *reason);

struct FileRead
{
    bool ok = false;
    QByteArray bytes;
    QString reason;  // empty when ok
};

// The whole of a regular file of at most maxBytes bytes; a larger one is refused.
FileRead readRegularFile(const QString &path, qint64 maxBytes);

struct FileWrite
{
    bool ok = false;
    QString reason;        // empty when ok
    bool oldKept = false;  // not ok, and a file was there and holds what it held
    QString backup;        // ok, written in place: the copy of the old bytes that was kept
    bool inUse = false;    // ok, and a running program had the old file marked in use (inuse.h)
};

// Replaces the file at path by bytes.
//
// On every system: the bytes go to a new file in the same folder, are flushed
// to the disk and read back, and that file then takes the old one's name in
// one step. Replaced so, the file holds afterwards either all of bytes or
// exactly what it held before; ok says which. A new file gets newMode less
// the umask (POSIX) or the folder's inherited ACL (Windows). A file the writer
// may not write is refused, even where its folder would let it be replaced.
//
// On POSIX: no other account can change what was written. A symbolic link of
// another account than the writer or root is not followed, and is refused
// with what it is and where it points; a link of the writer's own or root's
// stays a link and the file it points to is written. A file of another
// account is replaced by a new file of the writer's own, as if none were
// there, where the folder allows that, and otherwise refused with its owner's
// name. A file of the writer's own keeps its group, mode and ACL, less write
// access for others. Where the new file cannot take those over (root's file,
// a group the writer is not in) or cannot be made (a folder closed to the
// writer, a file open to it), the file is written in place instead, after a
// verified copy of its old bytes, synced to the disk, in the writer's own
// backup folder ("backups" in the data folder named for the application's
// organisation, readable by the writer alone). The copy stays there and is
// named in backup; a failed write puts the old bytes back and removes it. On
// this path alone the file can hold neither the old bytes nor all the new
// ones, when even the put-back fails: oldKept is then false and the reason
// names the copy. inUse says whether a running program had marked the old
// file in use (inuse.h).
//
// Until the write is over, a mark beside the copy, on the disk as well, says
// that it goes on, so that a crash or a power cut meanwhile leaves it among
// unfinishedWrites(); a failed write that could not put the old bytes back
// leaves it there too.
//
// On Windows: the file is always replaced by ReplaceFileW, which keeps the old
// file's ACL, owner, attributes and creation time; there is no write in place,
// no backup; inUse is asked as on POSIX (inuse.h); the rules on other
// accounts' links and files above are POSIX's.
FileWrite writeWholeFile(const QString &path, const QByteArray &bytes,
                         QFile::Permissions newMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                      | QFile::ReadOther);

// A write in place that did not finish: the writer ended, or the power went,
// after the copy of the file's old bytes was made and before the write was
// done. The copy stays in the backup folder until it is settled.
struct UnfinishedWrite
{
    QString backup;  // the copy of the old bytes
    QString target;  // the file that was being written, absolute
    QDateTime made;  // when the copy was made
};

// This account's writes in place that did not finish and whose file now
// holds neither its old bytes nor all of the new ones, newest first. A write
// still going on in a running program is not among them. One whose file
// holds its old bytes is settled here with its copy removed; one whose file
// holds all the new bytes is settled with its copy kept, as after a write
// that finished.
QList<UnfinishedWrite> unfinishedWrites();
// The unfinished write is settled: it is no longer listed; its copy is
// removed too when removeCopy, and otherwise kept as after a finished write.
void settleUnfinishedWrite(const QString &backup, bool removeCopy);

// A Russian phrase for an operating system error number.
QString systemReason(int error);

}  // namespace platform
