// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "inuse.h"
#include "safefile_p.h"
#include "safefile_windows_p.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace detail {

// The path as the wide-character calls take it: backslashes, and for a path
// too long for the old limit (MAX_PATH less room for an 8.3 name, where
// CreateDirectoryW stops) the \\?\ form, which every call takes at any length,
// whether or not the system has long paths turned on. A device or pipe name
// (\\.\…) is left as it is.
std::wstring nativePath(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (shown.size() < MAX_PATH - 12 || shown.startsWith(u"\\\\?\\"_s) || shown.startsWith(u"\\\\.\\"_s))
        return shown.toStdWString();
    // The \\?\ form is taken as it is: no relative parts, no "." or "..".
    const QString full = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (full.startsWith(u"\\\\"_s))
        return (u"\\\\?\\UNC\\"_s + full.mid(2)).toStdWString();
    if (full.size() > 2 && full.at(1) == u':')
        return (u"\\\\?\\"_s + full).toStdWString();
    return shown.toStdWString();
}

}  // namespace detail

namespace {

std::wstring native(const QString &path)
{
    return detail::nativePath(path);
}

// A handle closed when it goes out of scope.
struct Handle
{
    HANDLE h = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE handle) : h(handle) {}
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (valid())
            ::CloseHandle(h);
        h = INVALID_HANDLE_VALUE;
    }
};

// Moves size bytes between data and h from where h stands through call
// (::ReadFile or ::WriteFile), a megabyte at a time at most; 0, or the Windows
// error of the failing call, or shortError when a call moves nothing.
template<typename Data, typename Call>
DWORD transferAll(HANDLE h, Data *data, qsizetype size, Call call, DWORD shortError)
{
    qsizetype done = 0;
    while (done < size) {
        DWORD moved = 0;
        const auto chunk = DWORD(std::min<qsizetype>(size - done, 1 << 20));
        if (!call(h, data + done, chunk, &moved, nullptr))
            return ::GetLastError();
        if (moved == 0)
            return shortError;
        done += moved;
    }
    return 0;
}

DWORD writeAll(HANDLE h, const QByteArray &bytes)
{
    return transferAll(h, bytes.constData(), bytes.size(), ::WriteFile, ERROR_WRITE_FAULT);
}

// Sends what was written to the disk and reads it back: a write the disk
// only seemed to take shows here, not later.
DWORD syncAndVerify(HANDLE h, const QByteArray &bytes)
{
    if (!::FlushFileBuffers(h))
        return ::GetLastError();
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(h, &size))
        return ::GetLastError();
    if (size.QuadPart != bytes.size())
        return ERROR_WRITE_FAULT;
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(h, start, nullptr, FILE_BEGIN))
        return ::GetLastError();
    QByteArray back(bytes.size(), Qt::Uninitialized);
    if (const DWORD error = transferAll(h, back.data(), back.size(), ::ReadFile, ERROR_READ_FAULT))
        return error;
    return back == bytes ? 0 : ERROR_WRITE_FAULT;
}

}  // namespace

bool openRegularFile(QFile &file, const QString &path, QString *reason)
{
    // CreateFileW on a named pipe or a device returns at once; what was
    // opened is then asked what it is, so nothing but a file on a disk is
    // read. Others may go on reading it, not writing. Backup semantics let a
    // folder open too, to be told apart from a missing file.
    HANDLE handle = ::CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (reason)
            *reason = detail::openReason(int(error));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info);
    const bool folder = disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!disk || folder) {
        ::CloseHandle(handle);
        if (reason)
            *reason = detail::notRegularReason(folder);
        return false;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        if (reason)
            *reason = u"файл не открывается"_s;
        return false;
    }
    // From here the descriptor owns the handle.
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        if (reason)
            *reason = u"файл не открывается"_s;
        return false;
    }
    return true;
}

namespace {

// Why the file at path may not be written, or 0: opened for writing (and
// closed at once) as any other program would, sharing everything, so only
// its ACL, or another program that shares nothing, says no.
DWORD writeRefusal(const std::wstring &path, DWORD access)
{
    const Handle probe(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return probe.valid() ? 0 : ::GetLastError();
}

// The reason for a file that cannot be written or replaced, by the error of
// opening it: the file's own rights, not its folder's.
QString fileReason(DWORD error)
{
    return error == ERROR_ACCESS_DENIED ? u"нет прав на запись в файл"_s : systemReason(int(error));
}

}  // namespace

namespace detail {

ReplaceFileFunction replaceFile = [](const wchar_t *replaced, const wchar_t *replacement) {
    return ::ReplaceFileW(replaced, replacement, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != FALSE;
};

}  // namespace detail

// The new bytes go to a new file beside the old one, flushed and read back,
// which then takes the old one's place: ReplaceFileW keeps the old file's
// ACL, owner, attributes and creation time; a new file has the ACL the folder
// gives every new file (Windows has no mode, so newMode is not used).
FileWrite writeWholeFile(const QString &path, const QByteArray &bytes, QFile::Permissions newMode)
{
    Q_UNUSED(newMode);
    FileWrite result;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    const std::wstring file = native(path);
    // Nothing touches the file itself until ReplaceFileW, which either
    // replaces it or leaves it as it was, or (1176 and the like) has removed
    // it and left the new bytes under the temporary name.
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
    result.oldKept = existed;
    if (existed) {
        // A file the writer may not write stays as it is, even where the
        // folder would let it be replaced.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            result.reason = detail::notRegularReason(true);
            return result;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            result.reason = u"файл только для чтения"_s;
            return result;
        }
        if (const DWORD refusal = writeRefusal(file, GENERIC_WRITE)) {
            result.reason = fileReason(refusal);
            return result;
        }
    }
    // Asked before the file is replaced: the mark is on the old file.
    const bool inUse = existed && markedInUse(path);
    QString temporary;
    Handle out(INVALID_HANDLE_VALUE);
    for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
        temporary = folder + u"/~"_s + target.fileName() + u'.'
                  + QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp"_s;
        out.h = ::CreateFileW(native(temporary).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (!out.valid() && ::GetLastError() != ERROR_FILE_EXISTS) {
            result.reason = detail::writeReason(int(::GetLastError()), folder);
            return result;
        }
    }
    if (!out.valid()) {
        result.reason = detail::writeReason(ERROR_FILE_EXISTS, folder);
        return result;
    }
    const std::wstring fresh = native(temporary);
    DWORD error = writeAll(out.h, bytes);
    if (error == 0)
        error = syncAndVerify(out.h, bytes);
    out.close();
    if (error == 0) {
        ::SetFileAttributesW(fresh.c_str(), FILE_ATTRIBUTE_NORMAL);
        const bool replaced = existed ? detail::replaceFile(file.c_str(), fresh.c_str())
                                      : ::MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        if (replaced) {
            result.ok = true;
            result.oldKept = false;
            result.inUse = inUse;
            return result;
        }
        error = ::GetLastError();
    }
    // 1176, or 1177 with the old file no longer under its name: Windows has
    // removed the old file, and the temporary holds the only copy of the
    // text. It takes the name; failing that, it stays and is named.
    const bool oldGone = existed && (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT
                                     || (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
                                         && ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES));
    if (oldGone) {
        if (::MoveFileExW(fresh.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH)) {
            result.ok = true;
            result.oldKept = false;
            result.inUse = inUse;
            return result;
        }
        result.oldKept = false;
        result.reason = systemReason(int(::GetLastError())) + u"; прежнего файла больше нет, новый текст — в «"_s
                      + QDir::toNativeSeparators(temporary) + u"»"_s;
        return result;
    }
    ::DeleteFileW(fresh.c_str());
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_ACCESS_DENIED
        || error == ERROR_SHARING_VIOLATION) {
        // The old file stayed as it was; what kept it is asked of the file
        // itself, which another program may hold or its rights may close.
        if (const DWORD refusal = writeRefusal(file, GENERIC_WRITE | DELETE)) {
            result.reason = fileReason(refusal);
            return result;
        }
    }
    result.reason = detail::writeReason(int(error), folder);
    return result;
}

// Windows replaces a file with ReplaceFileW and never writes one in place.
QList<UnfinishedWrite> unfinishedWrites()
{
    return {};
}

void settleUnfinishedWrite(const QString &, bool) {}

namespace detail {

Fault faultOf(int error)
{
    switch (DWORD(error)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return Fault::NoSpace;
    case ERROR_ACCESS_DENIED:
        return Fault::NoAccess;
    case ERROR_PRIVILEGE_NOT_HELD:
        return Fault::NoPrivilege;
    case ERROR_WRITE_PROTECT:
        return Fault::WriteProtectedDisk;
    case ERROR_FILE_NOT_FOUND:
        return Fault::NoSuchFile;
    case ERROR_PATH_NOT_FOUND:
        return Fault::NoSuchPath;
    case ERROR_DIRECTORY:
        return Fault::NotFolder;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return Fault::InUseElsewhere;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return Fault::Exists;
    case ERROR_FILENAME_EXCED_RANGE:
        return Fault::NameTooLong;
    case ERROR_INVALID_NAME:
        return Fault::BadName;
    case ERROR_NOT_READY:
        return Fault::DiskNotReady;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return Fault::InputOutput;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Fault::NoMemory;
    case ERROR_TOO_MANY_OPEN_FILES:
        return Fault::TooManyOpen;
    case ERROR_NOT_SAME_DEVICE:
        return Fault::OtherDisk;
    case ERROR_NETWORK_ACCESS_DENIED:
        return Fault::NetworkNoAccess;
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
        return Fault::NetworkGone;
    default:
        return Fault::Unknown;
    }
}

QString unknownReason(int error)
{
    return u"системная ошибка Windows "_s + QString::number(error);
}

}  // namespace detail

}  // namespace platform
