// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "safefile_p.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace platform {

// Reads a whole regular file under a size limit and turns operating system error numbers into
// Russian phrases. Error numbers pass through faultOf, so the wording here depends on faults and
// not on one system's codes. systemReason holds the general phrases; writeReason and openReason
// reword the few faults that mean something more exact when writing or reading, and hand it the
// rest. A read either succeeds with all the bytes or returns a reason and no bytes.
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
    // An empty result alone could be an empty file, so the error state decides.
    if (file.error() != QFileDevice::NoError) {
        result.reason = u"ошибка чтения"_s;
        result.bytes.clear();
    } else if (result.bytes.size() > maxBytes) {
        // With maxBytes 10, a file that grew from 8 to 12 bytes yields 11 here and is refused, not
        // cut short.
        result.reason = tooLarge;
        result.bytes.clear();
    } else {
        result.ok = true;
    }
    return result;
}

QString systemReason(int error)
{
    using detail::Fault;
    // No default label, so a compiler that checks enum switches can point out a Fault added
    // without a phrase.
    switch (detail::faultOf(error)) {
    case Fault::NoSpace:
        return u"на диске нет места"_s;
    case Fault::OverQuota:
        return u"превышена дисковая квота"_s;
    case Fault::NoAccess:
    case Fault::NoPrivilege:
        return u"нет прав"_s;
    case Fault::ReadOnlyDisk:
        return u"диск только для чтения"_s;
    case Fault::WriteProtectedDisk:
        return u"диск защищён от записи"_s;
    case Fault::NoSuchFile:
    case Fault::NoSuchPath:
        return u"такого файла или папки нет"_s;
    case Fault::NotFolder:
        return u"часть пути — не папка"_s;
    case Fault::IsFolder:
        return detail::notRegularReason(true);
    case Fault::InputOutput:
        return u"ошибка ввода-вывода на диске"_s;
    case Fault::NameTooLong:
        return u"слишком длинное имя"_s;
    case Fault::BadName:
        return u"недопустимое имя файла"_s;
    case Fault::LinkLoop:
        return u"символьные ссылки ведут по кругу"_s;
    case Fault::TooManyOpen:
        return u"открыто слишком много файлов"_s;
    case Fault::NoMemory:
        return u"не хватает памяти"_s;
    case Fault::TooLarge:
        return u"файл слишком велик"_s;
    case Fault::Busy:
        return u"файл занят"_s;
    case Fault::InUseElsewhere:
        return u"файл занят другой программой"_s;
    case Fault::Exists:
        return u"файл уже есть"_s;
    case Fault::OtherDisk:
        return u"файлы на разных дисках"_s;
    case Fault::NotAllowedHere:
        return u"недопустимое действие с этим файлом"_s;
    case Fault::DiskNotReady:
        return u"диск не готов"_s;
    case Fault::NetworkNoAccess:
        return u"нет прав на сетевом диске"_s;
    case Fault::NetworkGone:
        return u"сетевая папка недоступна"_s;
    // Leaves the switch for unknownReason, which still has the raw number to show.
    case Fault::Unknown:
        break;
    }
    return detail::unknownReason(error);
}

namespace detail {

// The folder is named only where it is the cause: on POSIX, EACCES gives the phrase with the
// folder, while ENOSPC falls to systemReason and gives the plain disk-full phrase.
QString writeReason(int error, const QString &folder)
{
    const QString shown = u"«"_s + QDir::toNativeSeparators(folder) + u"»"_s;
    switch (faultOf(error)) {
    case Fault::NoAccess:
        return u"нет прав на запись в папку "_s + shown;
    case Fault::NoSuchPath:
    case Fault::NotFolder:
        return u"нет папки "_s + shown;
    default:
        return systemReason(error);
    }
}

QString openReason(int error)
{
    switch (faultOf(error)) {
    // Both faults are needed: POSIX faultOf turns ENOENT into NoSuchPath, whichever part of the
    // path is missing.
    case Fault::NoSuchFile:
    case Fault::NoSuchPath:
        return u"такого файла нет"_s;
    case Fault::NoAccess:
        return u"нет прав на чтение файла"_s;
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
