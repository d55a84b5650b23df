#include "safefile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace platform {

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead result;
    QFile file;
    if (!openRegularFile(file, path, &result.reason))
        return result;
    if (file.size() > maxBytes) {
        result.reason = u"файл слишком велик (больше %1 байт)"_s.arg(maxBytes);
        return result;
    }
    // One byte more than allowed tells a file that grew since the size was taken.
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = u"ошибка чтения (%1)"_s.arg(file.errorString());
        result.bytes.clear();
    } else if (result.bytes.size() > maxBytes) {
        result.reason = u"файл слишком велик (больше %1 байт)"_s.arg(maxBytes);
        result.bytes.clear();
    } else {
        result.ok = true;
    }
    return result;
}

FileWrite writeWholeFile(const QString &path, const QByteArray &bytes, QFile::Permissions newMode)
{
    FileWrite result;
    QSaveFile out(path);
    const bool existed = QFile::exists(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) {
        result.reason = out.errorString();
        return result;
    }
    if (!existed)
        QFile::setPermissions(path, newMode);
    result.ok = true;
    return result;
}

QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return u"на диске нет места"_s;
    case EACCES:
    case EPERM:
        return u"нет прав"_s;
    case EROFS:
        return u"диск только для чтения"_s;
    case ENOENT:
        return u"такого файла или папки нет"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace platform
