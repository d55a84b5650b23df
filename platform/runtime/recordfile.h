// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace platform {

// A file of fixed-length records, opened for reading only. Records are
// numbered from 1; record n is the recordLength bytes at (n - 1) * recordLength.
// The file is closed by close() or, at the latest, when the object goes away.
class RecordFile
{
public:
    RecordFile(const QString &path, int recordLength);
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens the file relative to the working directory, at its start. A missing
    // file is created empty; an existing one is never opened for writing, so a
    // read-only file works. False on failure, with errorString() saying why.
    bool open();

    // True when the position is at the end of the file (at once for an empty one).
    bool atEnd() const;

    // Record n. Bytes that lie beyond the end of the file read as spaces, so a
    // short file still yields a whole record. Empty on a read error, or for n < 1.
    QByteArray read(qint64 n);

    void close();

    // Marks the open file as read by this program until it ends, or until
    // another file at the same path is opened and marked, so that a program
    // about to replace it can tell (platform/system/inuse.h). Never waits.
    void markInUse();

    QString errorString() const;
    QString absolutePath() const;
    // True when the last open() found no file and made the empty one.
    bool created() const { return created_; }

private:
    QString path_;
    QFile file_;
    int recordLength_;
    QString error_;
    bool created_ = false;
};

}  // namespace platform
