#pragma once

// Whole small files, read and written so that no program of ours blocks on a
// pipe, reads a device until memory runs out, or reports a write that did not
// reach the disk. Every reason is a Russian phrase meant for the user, e.g.
// «на диске нет места»; callers put it after their own words.

#include <QByteArray>
#include <QFile>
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
};

// Replaces the file at path by bytes. Replaced by a rename, the file holds
// afterwards either all of bytes, checked after they were flushed to the
// disk, or exactly what it held before; ok says which. Written in place
// (below), it holds neither when the old bytes cannot be put back, and
// oldKept says whether it holds what it held. An existing file keeps its owner, group, mode and ACL;
// a new one gets newMode less the umask. A symbolic link stays a link and the
// file it points to is written. A file the writer may not write is refused,
// even where its folder would let it be replaced.
//
// The bytes go to a new file in the same folder, which takes the old file's
// owner, group, ACL and mode and then its name in one rename. Where that new
// file cannot take them over (only root may give a file to another owner) or
// cannot be made (a folder closed to the writer, a file open to it), the file
// is written in place instead, after a verified copy of its old bytes in the
// temporary folder; a failed write puts the old bytes back, and the reason
// names the copy if even that fails (then oldKept is false).
FileWrite writeWholeFile(const QString &path, const QByteArray &bytes,
                         QFile::Permissions newMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                      | QFile::ReadOther);

// A Russian phrase for an operating system error number.
QString systemReason(int error);

}  // namespace platform
