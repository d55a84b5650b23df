// SPDX-License-Identifier: MIT
#include "recovery.h"

#include "platform/system/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <future>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
// A recovery copy of ten questions is a few kilobytes.
constexpr qint64 kMaxCopyBytes = 1 << 20;

QString lockPath(const QString &copy)
{
    return copy + u".lock"_s;
}

}  // namespace

QString privateFolder(const QString &name)
{
    // The application's folder and the organisation's above it are ours alone;
    // the folders above those (~/.local/share) are the user's and stay as they are.
    const QString app = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = app + u'/' + name;
    if (!QDir().mkpath(folder))
        return {};
    for (const QString &f : {QFileInfo(app).path(), app, folder})
        QFile::setPermissions(f, kOwnerFolder);
    return folder;
}

void keepPrivate(const QString &file)
{
    QFile::setPermissions(file, kOwnerFile);
    QFile::setPermissions(QFileInfo(file).path(), kOwnerFolder);
}

QString Recovery::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/recovery"_s;
}

Recovery::Recovery()
{
    path_ = folder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".json"_s;
    lock_ = std::make_unique<QLockFile>(lockPath(path_));
    lock_->setStaleLockTime(0);  // only a dead owner's lock is stale
    // Taken on a thread of its own: its sync to disk overlaps the making of
    // the window. No copy is written before it is held.
    locking_ = std::async(std::launch::async, [lock = lock_.get()] {
        privateFolder(u"recovery"_s);
        lock->tryLock(0);
    });
}

Recovery::~Recovery()
{
    locked();
    remove();
    lock_->unlock();
}

void Recovery::locked()
{
    if (locking_.valid())
        locking_.get();
}

QString Recovery::write(const QuestionSet &set, const QString &file, const QByteArray &base)
{
    locked();
    // The folder may have gone since the start; it comes back as private as before.
    if (privateFolder(u"recovery"_s).isEmpty())
        return u"не удалось создать папку %1"_s.arg(folder());
    QJsonObject json = toJson(set);
    json.insert(u"file"_s, file);
    if (!base.isEmpty())
        json.insert(u"base"_s, QString::fromLatin1(base.toHex()));
    // To the millisecond, so that a change on disk in the same second counts as later.
    json.insert(u"written"_s, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    const platform::FileWrite written =
        platform::writeWholeFile(path_, QJsonDocument(json).toJson(QJsonDocument::Compact), kOwnerFile);
    return written.ok ? QString() : written.reason;
}

void Recovery::remove()
{
    QFile::remove(path_);
}

QList<Recovery::Left> Recovery::leftOver()
{
    QList<Left> found;
    const QDir dir(folder());
    for (const QString &name : dir.entryList({u"*.json"_s}, QDir::Files)) {
        const QString copy = dir.filePath(name);
        QLockFile lock(lockPath(copy));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;  // its editor is still running
        lock.unlock();
        const platform::FileRead read = platform::readRegularFile(copy, kMaxCopyBytes);
        if (!read.ok)
            continue;  // not ours to judge: it stays for a later look
        const QJsonObject json = QJsonDocument::fromJson(read.bytes).object();
        const auto set = fromJson(json);
        if (!set) {
            discard(copy);
            continue;
        }
        found.append({copy, json.value(u"file").toString(),
                      QDateTime::fromString(json.value(u"written").toString(), Qt::ISODateWithMs),
                      QByteArray::fromHex(json.value(u"base").toString().toLatin1()), *set});
    }
    std::sort(found.begin(), found.end(),
              [](const Left &a, const Left &b) { return a.written > b.written; });
    return found;
}

void Recovery::discard(const QString &copy)
{
    QFile::remove(copy);
    QFile::remove(lockPath(copy));
}

namespace {

// One attempt at the mark of a file, by its canonical path.
struct MarkAttempt
{
    QString canonical;
    bool nothingToMark = false;  // no such file, or no folder for the marks
    std::unique_ptr<QLockFile> lock;  // held when taken
    QLockFile::LockError error = QLockFile::NoError;  // when not taken
};

MarkAttempt attemptMark(const QString &canonical)
{
    MarkAttempt attempt;
    attempt.canonical = canonical;
    const QString folder = canonical.isEmpty() ? QString() : privateFolder(u"open"_s);
    if (folder.isEmpty()) {
        attempt.nothingToMark = true;
        return attempt;
    }
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha1);
    auto lock = std::make_unique<QLockFile>(folder + u'/' + QString::fromLatin1(key.toHex()) + u".lock"_s);
    lock->setStaleLockTime(0);  // only a dead editor's mark is stale
    if (lock->tryLock(0))
        attempt.lock = std::move(lock);
    else
        attempt.error = lock->error();
    return attempt;
}

std::future<MarkAttempt> &markAhead()
{
    static std::future<MarkAttempt> ahead;
    return ahead;
}

}  // namespace

void OpenMark::takeAhead(const QString &file)
{
    dropAhead();
    markAhead() = std::async(std::launch::async, [file] {
        return attemptMark(QFileInfo(file).canonicalFilePath());
    });
}

void OpenMark::dropAhead()
{
    if (markAhead().valid())
        markAhead().get();  // a mark taken goes with its lock
}

OpenMark::OpenMark() = default;

OpenMark::~OpenMark()
{
    release();
}

bool OpenMark::take(const QString &file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (lock_ && canonical == canonical_)
        return true;  // this window has it open already
    MarkAttempt attempt;
    if (markAhead().valid())
        attempt = markAhead().get();
    if (attempt.canonical.isEmpty() || attempt.canonical != canonical)
        attempt = attemptMark(canonical);
    if (attempt.nothingToMark) {
        release();
        return true;  // nothing to mark, nothing to tell
    }
    if (!attempt.lock)
        return attempt.error != QLockFile::LockFailedError;  // the mark held before stays
    release();
    lock_ = std::move(attempt.lock);
    canonical_ = canonical;
    return true;
}

void OpenMark::release()
{
    if (lock_)
        lock_->unlock();
    lock_.reset();
    canonical_.clear();
}

}  // namespace editor
