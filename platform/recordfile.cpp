/*
 * Reads fixed-length records by number from a file that open() creates empty when it is missing.
 * open() must succeed before read() yields anything; each read() seeks for itself, so records can
 * be taken in any order, and atEnd() tells where the last one left the position.
 */
#include "recordfile.h"

#include <QFileInfo>

namespace platform {

RecordFile::RecordFile(const QString &path, int recordLength)
    : file_(path), recordLength_(recordLength)
{
}

bool RecordFile::open()
{
    QFileInfo info(file_.fileName());
    // exists() follows links, so a dangling link looks missing; isSymLink() keeps it from being
    // treated as a file to create.
    if (!info.exists() && !info.isSymLink()) {
        // NewOnly creates without ever truncating a file that appeared meanwhile.
        QFile creator(file_.fileName());
        if (creator.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            creator.close();
    }
    if (QFileInfo(file_.fileName()).isDir()) {
        error_ = QStringLiteral("это папка, а не файл");
        return false;
    }
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = file_.errorString();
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
        error_ = file_.errorString();
        return {};
    }
    // With recordLength 10 and a 25-byte file, read(3) seeks to 20, gets 5 bytes and keeps 5
    // spaces.
    const qint64 got = file_.read(record.data(), recordLength_);
    if (got < 0) {
        error_ = file_.errorString();
        return {};
    }
    return record;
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
    return QFileInfo(file_.fileName()).absoluteFilePath();
}

}  // namespace platform
