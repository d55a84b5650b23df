// SPDX-License-Identifier: MIT
#include "recordfile.h"

#include "platform/system/inuse.h"
#include "platform/system/safefile.h"

#include <QFileInfo>

namespace platform {

RecordFile::RecordFile(const QString &path, int recordLength)
    : path_(path), recordLength_(recordLength)
{
}

bool RecordFile::open()
{
    const QString &path = path_;
    created_ = false;
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) {
        // NewOnly creates without ever truncating a file that appeared meanwhile.
        QFile creator(path);
        if (creator.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            creator.close();
            created_ = true;
        } else if (!QFileInfo::exists(path)) {
            error_ = QStringLiteral("файла нет, и создать его не удалось (%1)").arg(creator.errorString());
            return false;
        }
    }
    // What was opened is what is checked, so a pipe put in place of the file
    // meanwhile is refused, never read.
    QString reason;
    if (!openRegularFile(file_, path, &reason)) {
        error_ = reason;
        return false;
    }
    return true;
}

bool RecordFile::atEnd() const
{
    return file_.pos() >= file_.size();
}

QByteArray RecordFile::read(qint64 n)
{
    if (n < 1 || !file_.isOpen())
        return {};
    QByteArray record(recordLength_, ' ');
    if (!file_.seek((n - 1) * recordLength_)) {
        // Seeking past the end is allowed; a failed seek is a real error.
        error_ = QStringLiteral("ошибка чтения (%1)").arg(file_.errorString());
        return {};
    }
    const qint64 got = file_.read(record.data(), recordLength_);
    if (got < 0) {
        error_ = QStringLiteral("ошибка чтения (%1)").arg(file_.errorString());
        return {};
    }
    return record;
}

void RecordFile::markInUse()
{
    // One mark for the program: it reads one file at a time.
    static InUseMark mark;
    if (file_.isOpen())
        mark.follow(file_);
}

void RecordFile::close()
{
    file_.close();
}

QString RecordFile::errorString() const
{
    return error_;
}

QString RecordFile::absolutePath() const
{
    return QFileInfo(path_).absoluteFilePath();
}

}  // namespace platform
