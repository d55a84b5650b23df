#include "safefile.h"

#include "safefile_p.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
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
    // Nothing touches the file itself until ReplaceFileW, which either
    // replaces it or leaves it as it was.
    const bool existed = ::GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    result.oldKept = existed;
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
    DWORD error = writeAll(out.h, bytes);
    if (error == 0)
        error = syncAndVerify(out.h, bytes);
    out.close();
    if (error == 0) {
        ::SetFileAttributesW(native(temporary).c_str(), FILE_ATTRIBUTE_NORMAL);
        const bool replaced = existed ? ::ReplaceFileW(native(path).c_str(), native(temporary).c_str(), nullptr,
                                                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                                      : ::MoveFileExW(native(temporary).c_str(), native(path).c_str(),
                                                      MOVEFILE_WRITE_THROUGH);
        if (replaced) {
            result.ok = true;
            result.oldKept = false;
            return result;
        }
        error = ::GetLastError();
    }
    ::DeleteFileW(native(temporary).c_str());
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
