// SPDX-License-Identifier: MIT
#include "inuse.h"

#include "safefile_windows_p.h"

#include <io.h>
#include <windows.h>

namespace platform {
namespace {

// Windows' byte-range locks are mandatory: a lock on the file's bytes would
// keep others from writing them. The mark is a shared lock of one byte so far
// beyond any end of file that no read or write ever reaches it. A shared lock
// there never keeps out another program's shared lock; only an exclusive one
// (the question of markedInUse) finds it.
constexpr quint64 kMarkOffset = quint64(1) << 62;

OVERLAPPED markPlace()
{
    OVERLAPPED place = {};
    place.Offset = DWORD(kMarkOffset & 0xFFFFFFFFu);
    place.OffsetHigh = DWORD(kMarkOffset >> 32);
    return place;
}

bool sameFile(HANDLE a, HANDLE b)
{
    BY_HANDLE_FILE_INFORMATION ia;
    BY_HANDLE_FILE_INFORMATION ib;
    return ::GetFileInformationByHandle(a, &ia) && ::GetFileInformationByHandle(b, &ib)
        && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh
        && ia.nFileIndexLow == ib.nFileIndexLow;
}

// Whatever is opened to hold or ask about the mark lets every other program
// read, write, rename, replace and delete the file: it must never be the
// reason a save fails.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

InUseMark::~InUseMark()
{
    // Closing the handle gives the lock up; so does the program's end.
    if (held_ >= 0)
        ::CloseHandle(reinterpret_cast<HANDLE>(held_));
}

void InUseMark::follow(const QFile &file)
{
    if (file.handle() < 0)
        return;
    const auto read = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (read == INVALID_HANDLE_VALUE)
        return;
    const auto held = reinterpret_cast<HANDLE>(held_);
    if (held_ >= 0 && sameFile(held, read))
        return;
    // A handle of its own on the same file, which outlives the reader's and,
    // unlike it, shares everything.
    const HANDLE mark = ::ReOpenFile(read, GENERIC_READ, kShareAll, 0);
    if (mark == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED place = markPlace();
    if (!::LockFileEx(mark, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
        ::CloseHandle(mark);
        return;
    }
    if (held_ >= 0)
        ::CloseHandle(held);
    held_ = reinterpret_cast<qintptr>(mark);
}

bool markedInUse(const QString &path)
{
    const std::wstring name = detail::nativePath(path);
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool marked = false;
    if (::GetFileType(h) == FILE_TYPE_DISK) {
        // Windows cannot ask about a lock without taking one: an exclusive
        // lock of the mark's byte fails exactly when a mark is held there,
        // and is given up at once when it is taken.
        OVERLAPPED place = markPlace();
        if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) {
            place = markPlace();
            ::UnlockFileEx(h, 0, 1, 0, &place);
        } else {
            marked = ::GetLastError() == ERROR_LOCK_VIOLATION;
        }
    }
    ::CloseHandle(h);
    return marked;
}

}  // namespace platform
