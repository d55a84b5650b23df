// SPDX-License-Identifier: MIT
#pragma once

// What the operating system files of the safe file share: each sorts its own
// error numbers into faults, and the Russian reasons are worded once, here.

#include <QString>

namespace platform::detail {

// What went wrong, as the user is told it. A system has no number for some.
enum class Fault {
    Unknown,
    NoSpace,
    OverQuota,
    NoAccess,     // to the file or folder named
    NoPrivilege,  // a right of the account, not of a file
    ReadOnlyDisk,
    WriteProtectedDisk,
    NoSuchFile,   // the last part of the path
    NoSuchPath,   // a folder on the way, or any part where the system does not say
    NotFolder,
    IsFolder,
    InputOutput,
    NameTooLong,
    BadName,
    LinkLoop,
    TooManyOpen,
    NoMemory,
    TooLarge,
    Busy,
    InUseElsewhere,
    Exists,
    OtherDisk,
    NotAllowedHere,
    DiskNotReady,
    NetworkNoAccess,
    NetworkGone,
};

// The fault an error number of this system stands for.
Fault faultOf(int error);
// A number that is no known fault, as this system words it.
QString unknownReason(int error);

// Why a file in folder could not be made, written or replaced, for an error
// number; names the folder where the folder is the cause.
QString writeReason(int error, const QString &folder);

// Why a file could not be opened for reading, for an error number.
QString openReason(int error);

// The reason a path that is not a regular file is refused.
QString notRegularReason(bool folder);

// Called by a write in place on POSIX with the file's descriptor once the copy
// of its old bytes and the mark of the write going on are on the disk, before
// the first byte of the file changes: a test's stand-in for a crash there.
extern void (*inPlaceWriteStarts)(int fd);

}  // namespace platform::detail
