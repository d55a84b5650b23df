#include "safefile.h"

#include "safefile_p.h"

#include <QDir>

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
    const QString tooLarge = u"файл слишком велик (больше "_s + QString::number(maxBytes) + u" байт)"_s;
    if (file.size() > maxBytes) {
        result.reason = tooLarge;
        return result;
    }
    // One byte more than allowed tells a file that grew since the size was taken.
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.reason = u"ошибка чтения"_s;
        result.bytes.clear();
    } else if (result.bytes.size() > maxBytes) {
        result.reason = tooLarge;
        result.bytes.clear();
    } else {
        result.ok = true;
    }
    return result;
}

QString systemReason(int error)
{
    switch (error) {
    case ENOSPC:
        return u"на диске нет места"_s;
#ifdef EDQUOT
    case EDQUOT:
        return u"превышена дисковая квота"_s;
#endif
    case EACCES:
    case EPERM:
        return u"нет прав"_s;
    case EROFS:
        return u"диск только для чтения"_s;
    case ENOENT:
        return u"такого файла или папки нет"_s;
    case ENOTDIR:
        return u"часть пути — не папка"_s;
    case EISDIR:
        return u"это папка, а не файл"_s;
    case EIO:
        return u"ошибка ввода-вывода на диске"_s;
    case ENAMETOOLONG:
        return u"слишком длинное имя"_s;
    case ELOOP:
        return u"символьные ссылки ведут по кругу"_s;
    case EMFILE:
    case ENFILE:
        return u"открыто слишком много файлов"_s;
    case ENOMEM:
        return u"не хватает памяти"_s;
    case EFBIG:
        return u"файл слишком велик"_s;
    case EBUSY:
    case ETXTBSY:
        return u"файл занят"_s;
    case EEXIST:
        return u"файл уже есть"_s;
    case EXDEV:
        return u"файлы на разных дисках"_s;
    case EINVAL:
        return u"недопустимое действие с этим файлом"_s;
    default:
        return u"системная ошибка "_s + QString::number(error) + u" ("_s
             + QString::fromLocal8Bit(std::strerror(error)) + u')';
    }
}

namespace detail {

QString writeReason(int error, const QString &folder)
{
    const QString shown = u"«"_s + QDir::toNativeSeparators(folder) + u"»"_s;
    switch (error) {
    case EACCES:
    case EPERM:
        return u"нет прав на запись в папку "_s + shown;
    case ENOENT:
    case ENOTDIR:
        return u"нет папки "_s + shown;
    default:
        return systemReason(error);
    }
}

QString notRegularReason(bool folder)
{
    return folder ? u"это папка, а не файл"_s : u"это не обычный файл"_s;
}

}  // namespace detail

}  // namespace platform
