// SPDX-License-Identifier: MIT
#pragma once

// A file read by a running program, marked as in use for as long as that
// program runs, so that a program about to replace it can say so. The mark
// never waits, never keeps anyone from reading or replacing the file, and
// goes with the program that holds it.
//
// What differs per system:
// - POSIX: the mark is a shared open-file lock (F_OFD_SETLK) on the whole
//   file that was read, held by a descriptor of its own; markedInUse asks
//   for it (F_OFD_GETLK) and takes nothing. Locks there are advisory, so the
//   mark keeps no one from reading or writing the bytes.
// - Windows: locks are mandatory, so the mark is a shared lock (LockFileEx)
//   of one byte far beyond any end of file, held by a handle of its own that
//   shares reading, writing and deleting, so ReplaceFileW, a rename or a
//   write over the file goes on as if it were not there. Windows cannot ask
//   about a lock without taking one: markedInUse takes an exclusive lock of
//   that byte and gives it up at once, so a mark being taken in that instant
//   fails (and the program keeps its earlier mark until its next follow),
//   and two programs asking at the same instant may each see the other's
//   question as a mark. The handle keeps the file it holds: where Windows
//   deletes a file only once its last handle closes (before Windows 10's
//   immediate deletion on NTFS, and under Wine), a q.txt deleted during a
//   test keeps its name until the quiz ends; Windows opens it no more
//   meanwhile (the next question says the file cannot be read), Wine does.

#include <QFile>
#include <QString>

namespace platform {

class InUseMark
{
public:
    InUseMark() = default;
    ~InUseMark();
    InUseMark(const InUseMark &) = delete;
    InUseMark &operator=(const InUseMark &) = delete;

    // Marks the file that file has open; a mark on another file (the one a
    // save has since replaced) is given up once the new one is marked. Where
    // the mark cannot be taken at once, the one held before stays.
    void follow(const QFile &file);

private:
    // The descriptor (POSIX) or handle (Windows) that holds the mark, or -1.
    qintptr held_ = -1;
};

// True when a running program holds the mark on the file at path.
bool markedInUse(const QString &path);

}  // namespace platform
