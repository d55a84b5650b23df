// SPDX-License-Identifier: MIT
#pragma once

// A file read by a running program, marked as in use for as long as that
// program runs, so that a program about to replace it can say so. The mark
// never waits, never keeps anyone from reading or replacing the file, and
// goes with the program that holds it.
//
// On POSIX the mark is a shared open-file lock (F_OFD_SETLK) on the file that
// was read. On Windows nothing is marked yet, and markedInUse is always false.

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
    int fd_ = -1;
};

// True when a running program holds the mark on the file at path.
bool markedInUse(const QString &path);

}  // namespace platform
