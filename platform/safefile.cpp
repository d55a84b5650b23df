/*
 * Loads a whole regular file into memory within a byte limit: the caller gets either every byte
 * with ok set, or a reason and no bytes.
 */
#include "safefile.h"

#include "safefile_p.h"


using namespace Qt::StringLiterals;

namespace platform {

FileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead result;
    QFile file;
    if (!openRegularFile(file, path, &result.reason))
        return result;
    const QString tooLarge = u"файл слишком велик (больше "_s + QString::number(maxBytes) + u" байт)"_s;
    // Refuses a file already too large before any of it is read into memory.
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
        // With maxBytes 100, a file grown to 150 yields 101 bytes and is refused; exactly 100
        // passes.
        result.reason = tooLarge;
        result.bytes.clear();
    } else {
        result.ok = true;
    }
    return result;
}

namespace detail {

QString notRegularReason(bool folder)
{
    return folder ? u"это папка, а не файл"_s : u"это не обычный файл"_s;
}

}  // namespace detail

}  // namespace platform
