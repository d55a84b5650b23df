#include "recovery.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

QString lockPath(const QString &copy)
{
    return copy + u".lock"_s;
}

}  // namespace

QString Recovery::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/recovery"_s;
}

Recovery::Recovery()
{
    QDir().mkpath(folder());
    path_ = folder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".json"_s;
    lock_ = std::make_unique<QLockFile>(lockPath(path_));
    lock_->setStaleLockTime(0);  // only a dead owner's lock is stale
    lock_->tryLock(0);
}

Recovery::~Recovery()
{
    remove();
    lock_->unlock();
}

void Recovery::write(const QuestionSet &set, const QString &file)
{
    QJsonObject json = toJson(set);
    json.insert(u"file"_s, file);
    json.insert(u"written"_s, QDateTime::currentDateTime().toString(Qt::ISODate));
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
    out.commit();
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
        QFile in(copy);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject json = QJsonDocument::fromJson(in.readAll()).object();
        const auto set = fromJson(json);
        if (!set) {
            discard(copy);
            continue;
        }
        found.append({copy, json.value(u"file").toString(),
                      QDateTime::fromString(json.value(u"written").toString(), Qt::ISODate), *set});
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

}  // namespace editor
