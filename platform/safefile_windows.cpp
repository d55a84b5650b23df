#include "safefile.h"

#include <QDir>

#include <io.h>
#include <fcntl.h>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString openReason(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return u"такого файла нет"_s;
    case ERROR_ACCESS_DENIED:
        return u"нет прав на чтение файла"_s;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return u"файл занят другой программой"_s;
    default:
        return u"файл не открывается (ошибка Windows %1)"_s.arg(error);
    }
}

}  // namespace

bool openRegularFile(QFile &file, const QString &path, QString *reason)
{
    // CreateFileW on a named pipe or a device returns at once; what was
    // opened is then asked what it is, so nothing is read from anything but
    // a file on a disk. Others may go on reading it, not writing.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    HANDLE handle = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        if (reason)
            *reason = openReason(::GetLastError());
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    const bool known = disk && ::GetFileInformationByHandle(handle, &info);
    const bool folder = known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!known || folder) {
        ::CloseHandle(handle);
        if (reason)
            *reason = folder ? u"это папка, а не файл"_s : u"это не обычный файл"_s;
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

}  // namespace platform
