// SPDX-License-Identifier: MIT
#include "filesession.h"

#include "logic/questiontext.h"

#include <QCryptographicHash>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace editor {
namespace {

// Either a q.txt or a text form: the larger of the two limits.
constexpr qint64 kMaxFileBytes = questions::kMaxTextFormBytes;

// The digest stands in for the file's contents, so the session can compare with the disk without
// keeping the bytes. Even an empty file has a digest, which leaves an empty savedHash_ free to
// mean that no contents are known.
QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Empty stays empty, as it means no file. Links are not resolved, so one file reached by two paths
// counts as two.
QString absolute(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

Written outcome(const platform::FileWrite &write)
{
    return {write.ok, write.reason, write.oldKept, write.inUse};
}

// Opened starts as Unreadable, so a failed read has only its reason to fill in. Read is
// provisional: the callers lower it once they have parsed the bytes.
Opened readBytes(const QString &path)
{
    Opened opened;
    opened.path = absolute(path);
    const platform::FileRead read = platform::readRegularFile(path, kMaxFileBytes);
    if (!read.ok) {
        opened.reason = read.reason;
        return opened;
    }
    opened.bytes = read.bytes;
    opened.result = Opened::Read;
    return opened;
}

}  // namespace

FileSession::FileSession()
    : writer_([](const QString &path, const QByteArray &bytes) { return platform::writeWholeFile(path, bytes); })
{
}

// The recovery copy is left alone here; dropRecovery() is the separate call for it.
void FileSession::clear()
{
    path_.clear();
    textSource_.clear();
    savedHash_.clear();
    notes_.clear();
    mark_.release();
}

Opened FileSession::read(const QString &path) const
{
    Opened opened = readBytes(path);
    if (opened.result != Opened::Read)
        return opened;
    // Only the text form can give errors, so a file taken for a q.txt does not end up Invalid,
    // however damaged it is.
    opened.loaded = load(opened.bytes);
    if (!opened.loaded.errors.isEmpty())
        opened.result = Opened::Invalid;
    return opened;
}

Opened FileSession::readText(const QString &path) const
{
    Opened opened = readBytes(path);
    if (opened.result != Opened::Read)
        return opened;
    // A q.txt has no lines; any other text is read as far as it goes.
    if (!looksLikeText(opened.bytes)
        && (!opened.bytes.contains('\n') || opened.bytes.size() == qtxt::kLength)) {
        opened.result = Opened::NotText;
        return opened;
    }
    opened.loaded = fromText(opened.bytes);
    if (!opened.loaded.errors.isEmpty())
        opened.result = Opened::Invalid;
    return opened;
}

// The result is not checked here, so pass only what was read successfully. For a q.txt the mark
// stays as it is: taking it with mark() is the caller's part.
void FileSession::take(const Opened &opened)
{
    // The text form is read, never written back as records: saving asks where.
    if (opened.records()) {
        path_ = opened.path;
        textSource_.clear();
        savedHash_ = hashOf(opened.bytes);
    } else {
        path_.clear();
        textSource_ = opened.path;
        savedHash_.clear();
        mark_.release();
    }
    notes_ = opened.loaded.notes;
}

void FileSession::takeImported(const Opened &opened)
{
    // A new test, with no q.txt yet: the first save asks where it goes.
    path_.clear();
    textSource_ = opened.path;
    savedHash_.clear();
    notes_ = opened.loaded.notes;
    mark_.release();
}

std::optional<QDateTime> FileSession::changedOnDisk(const QString &path) const
{
    // The hash is empty when the contents at path_ could not be read, as may happen in takeBackup;
    // there is then nothing to compare with.
    if (path.isEmpty() || absolute(path) != path_ || savedHash_.isEmpty())
        return std::nullopt;
    const platform::FileRead now = platform::readRegularFile(path, kMaxFileBytes);
    if (!now.ok || hashOf(now.bytes) == savedHash_)
        return std::nullopt;  // gone or unchanged; a write that cannot be made says why
    return QFileInfo(path).lastModified();
}

// The write comes first, so that a failed one leaves the path, hash, notes, mark and recovery copy
// as they were.
Written FileSession::save(const QString &path, const QByteArray &bytes)
{
    const Written written = outcome(writer_(path, bytes));
    if (!written.done)
        return written;
    const QString saved = absolute(path);
    // Saving over the same file keeps its mark. For a new path a refused take leaves the old mark
    // in place, on a file no longer edited here, so it is released; the save itself still stands.
    if (saved != path_ && !mark_.take(saved))
        mark_.release();
    path_ = saved;
    textSource_.clear();
    // Hashed from the bytes handed over, not read back, so a change made by another program just
    // after the write still shows as one.
    savedHash_ = hashOf(bytes);
    notes_ = fileNotes(bytes);
    recovery_.remove();
    return written;
}

Written FileSession::exportText(const QString &path, const QByteArray &bytes)
{
    return outcome(writer_(path, questions::dump(bytes).toUtf8()));
}

QString FileSession::writeRecovery(const QuestionSet &set)
{
    return recovery_.write(set, path_, savedHash_);
}

std::optional<RecoveryOffer> FileSession::recoveryOffer()
{
    const QList<Recovery::Left> left = Recovery::leftOver();
    if (left.isEmpty())
        return std::nullopt;
    RecoveryOffer offer;
    offer.left = left.first();
    const QString &file = offer.left.file;
    // A copy whose file is gone, or that never had one, is still offered, with no time of change
    // and not as older than its file.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return offer;
    offer.changed = QFileInfo(file).lastModified();
    const platform::FileRead now = platform::readRegularFile(file, kMaxFileBytes);
    // The hash decides where there is one: a file rewritten with the same bytes is not newer.
    // Without a base, or when the file cannot be read, only the times are left to compare, and
    // then such a rewrite does count.
    offer.newerOnDisk = now.ok && !offer.left.base.isEmpty() ? hashOf(now.bytes) != offer.left.base
                                                             : offer.changed > offer.left.written;
    return offer;
}

std::optional<BackupOffer> FileSession::backupOffer()
{
    const QList<platform::UnfinishedWrite> unfinished = platform::unfinishedWrites();
    if (unfinished.isEmpty())
        return std::nullopt;
    BackupOffer offer{unfinished.first(), {}};
    const QFileInfo file(offer.write.target);
    if (file.isFile())
        offer.changed = file.lastModified();
    return offer;
}

void FileSession::takeBackup(const Opened &copy, const BackupOffer &offer)
{
    const QString file = absolute(offer.write.target);
    if (copy.records()) {
        path_ = file;
        textSource_.clear();
        // What is on disk now, so that a later change there is told apart.
        const platform::FileRead now = platform::readRegularFile(file, kMaxFileBytes);
        savedHash_ = now.ok ? hashOf(now.bytes) : QByteArray();
        if (!mark_.take(file))
            mark_.release();
    } else {
        // A text form's old bytes: the test has no q.txt yet, as when one is read.
        path_.clear();
        textSource_ = file;
        savedHash_.clear();
        mark_.release();
    }
    notes_ = copy.loaded.notes;
    // Done last and for both forms. False settles the write but keeps the copy, where discard()
    // passes true to remove it.
    platform::settleUnfinishedWrite(offer.write.backup, false);
}

// Call it after take(), which sets path_ and a hash of the file as it is now. Putting the older
// base in place of that hash is what makes changedOnDisk() report the newer work.
void FileSession::restored(const RecoveryOffer &offer)
{
    if (path_.isEmpty() || path_ != absolute(offer.left.file))
        return;
    if (!offer.left.base.isEmpty())
        savedHash_ = offer.left.base;
    else if (offer.newerOnDisk)
        savedHash_ = QByteArrayLiteral("?");  // no hash is this: the next save asks
}

}  // namespace editor
