// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "safefile_p.h"

#include "inuse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <QCryptographicHash>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace platform {

namespace detail {
void (*inPlaceWriteStarts)(int fd) = nullptr;
}  // namespace detail

namespace {

// Opens name for access, never blocking on a pipe or device, and keeps it only
// when what was opened is a regular file: its descriptor, or -1 with error set
// (0 for something that is no regular file, and folder then says which).
int openRegular(const QByteArray &name, int access, struct stat &st, int &error, bool &folder)
{
    // O_NONBLOCK: opening a pipe with no writer returns at once instead of waiting.
    const int fd = ::open(name.constData(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        error = 0;
        folder = known && S_ISDIR(st.st_mode);
        ::close(fd);
        return -1;
    }
    // Reads and writes of a regular file never block; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool openRegularFile(QFile &file, const QString &path, QString *reason)
{
    struct stat st;
    int error = 0;
    bool folder = false;
    const int fd = openRegular(QFile::encodeName(path), O_RDONLY, st, error, folder);
    if (fd < 0) {
        if (reason)
            *reason = error ? detail::openReason(error) : detail::notRegularReason(folder);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (reason)
            *reason = u"файл не открывается"_s;
        return false;
    }
    return true;
}

namespace {

// A descriptor closed when it goes out of scope.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Close and say whether the close itself succeeded (NFS reports late errors here).
    int close()
    {
        const int f = fd;
        fd = -1;
        return f >= 0 && ::close(f) != 0 ? errno : 0;
    }
};

// Moves size bytes between data and the start of fd through call (::pread or
// ::pwrite), as many calls as it takes; 0, or the error number of the failing call.
template<typename Data, typename Call>
int transferAt(int fd, Data *data, qint64 size, Call call)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = call(fd, data + done, size_t(size - done), off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

int writeAllAt(int fd, const QByteArray &bytes)
{
    return transferAt(fd, bytes.constData(), bytes.size(), ::pwrite);
}

int readAllAt(int fd, QByteArray &bytes, qint64 size)
{
    bytes.resize(qsizetype(size));
    return transferAt(fd, bytes.data(), size, ::pread);
}

// Sends what was written to the disk and reads it back: a write that the
// file system only seemed to take shows here, not later.
int syncAndVerify(int fd, const QByteArray &bytes)
{
    if (::fsync(fd) != 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return errno;
    if (st.st_size != bytes.size())
        return EIO;
    QByteArray back;
    if (const int e = readAllAt(fd, back, st.st_size))
        return e;
    return back == bytes ? 0 : EIO;
}

// Writes bytes over whatever fd holds and cuts it to their size.
int replaceContents(int fd, const QByteArray &bytes)
{
    if (const int e = writeAllAt(fd, bytes))
        return e;
    if (::ftruncate(fd, off_t(bytes.size())) != 0)
        return errno;
    return syncAndVerify(fd, bytes);
}

void syncFolder(const QByteArray &folder)
{
    // A failure here changes nothing the caller can act on: the file already
    // holds the new bytes under its name.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// An unused name beside target, opened as a new file: mode applies to a new
// file (less the umask, and the folder's default ACL as for any new file).
int createBeside(const QString &folder, const QString &name, mode_t mode, QByteArray &made)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + u"/."_s + name + u'.'
                                + QString::number(QRandomGenerator::global()->generate(), 36) + u".tmp"_s;
        made = QFile::encodeName(candidate);
        const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Extended attributes of from onto fd: the ACL must come over, the rest as the
// system allows. False when the ACL cannot.
bool copyAttributes(const QByteArray &from, int fd)
{
    const ssize_t listSize = ::listxattr(from.constData(), nullptr, 0);
    if (listSize <= 0)
        return true;
    QByteArray names(qsizetype(listSize), '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (got <= 0)
        return true;
    names.truncate(qsizetype(got));
    for (const QByteArray &attr : names.split('\0')) {
        if (attr.isEmpty())
            continue;
        const bool needed = attr == "system.posix_acl_access";
        const ssize_t size = ::getxattr(from.constData(), attr.constData(), nullptr, 0);
        QByteArray value(qsizetype(qMax<ssize_t>(size, 0)), '\0');
        const ssize_t read = size < 0 ? -1 : ::getxattr(from.constData(), attr.constData(), value.data(), size_t(value.size()));
        const bool copied = read >= 0
                         && ::fsetxattr(fd, attr.constData(), value.constData(), size_t(read), 0) == 0;
        if (!copied && needed)
            return false;
    }
    return true;
}

enum class Outcome { Done, Failed, InPlace };

// The usual way: a new file beside the old one gets the bytes, the old one's
// owner, group, ACL and mode (less write access for others), and then takes
// its name in one rename, so a reader sees the old file or the whole new one
// and nothing between. Without old the new file is made as any new file;
// refusal, when given, is the reason where the folder does not let the file
// there be replaced.
Outcome replaceByRename(const QString &target, const QString &folder, const QByteArray &bytes,
                        const struct stat *old, mode_t newMode, QString &reason, const QString &refusal = {})
{
    const auto folderReason = [&](int e) {
        return !refusal.isEmpty() && (e == EACCES || e == EPERM) ? refusal : detail::writeReason(e, folder);
    };
    QByteArray tempName;
    Fd temp(createBeside(folder, QFileInfo(target).fileName(), old ? S_IRUSR | S_IWUSR : newMode, tempName));
    if (temp.fd < 0) {
        const int e = errno;
        // A folder the saver cannot write to may still hold a file it can.
        if (old && (e == EACCES || e == EPERM)
            && ::faccessat(AT_FDCWD, QFile::encodeName(target).constData(), W_OK, AT_EACCESS) == 0)
            return Outcome::InPlace;
        reason = folderReason(e);
        return Outcome::Failed;
    }
    auto fail = [&](int e, Outcome outcome = Outcome::Failed) {
        temp.close();
        ::unlink(tempName.constData());
        if (outcome == Outcome::Failed)
            reason = detail::writeReason(e, folder);
        return outcome;
    };
    if (const int e = writeAllAt(temp.fd, bytes))
        return fail(e);
    if (old) {
        // Only root may give a file away; the owner may pass it to one of its
        // own groups. Anything else is kept by writing the old file in place.
        struct stat now;
        if (::fstat(temp.fd, &now) != 0)
            return fail(errno);
        if ((now.st_uid != old->st_uid || now.st_gid != old->st_gid)
            && ::fchown(temp.fd, old->st_uid, old->st_gid) != 0)
            return fail(errno, errno == EPERM ? Outcome::InPlace : Outcome::Failed);
        if (!copyAttributes(QFile::encodeName(target), temp.fd))
            return fail(EPERM, Outcome::InPlace);
        // After the ACL, as setting it rewrites the group bits; after chown, as
        // chown clears the set-id bits.
        if (::fchmod(temp.fd, old->st_mode & 07777 & ~S_IWOTH) != 0)
            return fail(errno);
    }
    if (const int e = syncAndVerify(temp.fd, bytes))
        return fail(e);
    if (const int e = temp.close()) {
        ::unlink(tempName.constData());
        reason = detail::writeReason(e, folder);
        return Outcome::Failed;
    }
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int e = errno;
        ::unlink(tempName.constData());
        reason = folderReason(e);
        return Outcome::Failed;
    }
    syncFolder(QFile::encodeName(folder));
    return Outcome::Done;
}

// The writer's own folder for copies of files written in place: "backups" in
// the program's data folder (~/.local/share/ORGANISATION); empty when the
// data folder is not known.
QString backupFolderPath()
{
    QString program = QCoreApplication::organizationName();
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || program.isEmpty())
        return {};
    return data + u'/' + program + u"/backups"_s;
}

// The backup folder, made readable by its owner alone; empty with reason set
// when it cannot be made.
QString backupFolder(QString &reason)
{
    const QString folder = backupFolderPath();
    if (folder.isEmpty()) {
        reason = u"не найдена папка данных пользователя"_s;
        return {};
    }
    const QString mine = QFileInfo(folder).path();
    const QString data = QFileInfo(mine).path();
    if (!QDir().mkpath(folder)) {
        reason = detail::writeReason(EACCES, data);
        return {};
    }
    for (const QString &f : {mine, folder})
        ::chmod(QFile::encodeName(f).constData(), S_IRWXU);
    // A new folder's name is on the disk once the folder above it is synced.
    syncFolder(QFile::encodeName(data));
    syncFolder(QFile::encodeName(mine));
    return folder;
}

// A verified copy of bytes in the writer's backup folder, readable by its
// owner alone and synced with that folder, so that it is found after a crash
// or a power cut; its path, or empty with reason set.
QString backupCopy(const QString &name, const QByteArray &bytes, QString &reason)
{
    const QString folder = backupFolder(reason);
    if (folder.isEmpty())
        return {};
    QByteArray path = QFile::encodeName(folder + u'/' + name + u'.'
                                        + QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s)
                                        + u"-XXXXXX"_s);
    Fd fd(::mkostemp(path.data(), O_CLOEXEC));
    if (fd.fd < 0) {
        reason = detail::writeReason(errno, folder);
        return {};
    }
    int e = writeAllAt(fd.fd, bytes);
    if (!e)
        e = syncAndVerify(fd.fd, bytes);
    if (!e)
        e = fd.close();
    if (e) {
        ::unlink(path.constData());
        reason = detail::writeReason(e, folder);
        return {};
    }
    syncFolder(QFile::encodeName(folder));
    return QFile::decodeName(path);
}

// A write in place going on is marked beside its copy, in COPY.pending: the
// target's path and the hash of the new bytes, split by a zero byte. The
// writer holds a lock on the mark until the write is settled, so that a
// write still going on is told from one whose writer is gone.
constexpr char kPending[] = ".pending";
constexpr qsizetype kPendingSize = sizeof kPending - 1;

QByteArray pendingName(const QString &copy)
{
    return QFile::encodeName(copy) + kPending;
}

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The mark of the write of bytes to target whose old bytes are in copy, on the
// disk and locked: its descriptor, or -1 with errno set. It is locked before
// it takes its name, so it is never seen unlocked while the write goes on.
int markPending(const QString &copy, const QString &target, const QByteArray &bytes)
{
    const QByteArray made = QFile::encodeName(copy) + ".new";
    Fd fd(::open(made.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR));
    if (fd.fd < 0)
        return -1;
    const QByteArray contents = QFile::encodeName(target) + '\0' + hashOf(bytes);
    int e = ::flock(fd.fd, LOCK_EX) != 0 ? errno : 0;
    if (!e)
        e = writeAllAt(fd.fd, contents);
    if (!e)
        e = syncAndVerify(fd.fd, contents);
    if (!e && ::rename(made.constData(), pendingName(copy).constData()) != 0)
        e = errno;
    if (e) {
        ::unlink(made.constData());
        errno = e;
        return -1;
    }
    syncFolder(QFile::encodeName(QFileInfo(copy).path()));
    const int kept = fd.fd;
    fd.fd = -1;
    return kept;
}

// The write whose old bytes are in copy is over: its mark goes, and the copy
// too when removeCopy, both gone from the disk before this returns.
void settle(const QString &copy, bool removeCopy)
{
    ::unlink(pendingName(copy).constData());
    if (removeCopy)
        ::unlink(QFile::encodeName(copy).constData());
    syncFolder(QFile::encodeName(QFileInfo(copy).path()));
}

// The name of an account, or its number where it has none.
QString accountName(uid_t uid)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Root and the writer are the accounts whose links and files are the
// writer's to follow and keep.
bool trusted(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

// Why a file of another account cannot be replaced here.
QString foreignFileReason(uid_t owner)
{
    return u"файл принадлежит пользователю «"_s + accountName(owner)
         + u"»: удалите его или сохраните в другую папку"_s;
}

// The file is written where it is, as the old inode and everything on it must
// stay: its owner is root, to whom the writer cannot give a new file, its group
// is one the writer is not in, or its folder is closed to the writer. Before
// the first byte changes, the old bytes are in a verified copy in the writer's
// backup folder, which stays there and is named in backup; a failed write puts
// them back and removes the copy, which is named in the reason if even that
// fails. Write access for others is taken away where the writer owns the file.
bool writeInPlace(const QString &target, const QByteArray &bytes, QString &reason, bool &oldKept,
                  QString &backup)
{
    struct stat st;
    int error = 0;
    bool folder = false;
    Fd fd(openRegular(QFile::encodeName(target), O_RDWR | O_NOFOLLOW, st, error, folder));
    if (fd.fd < 0) {
        reason = !error                           ? detail::notRegularReason(folder)
               : error == EACCES || error == EPERM ? u"нет прав на запись в файл"_s
               : error == ELOOP                    ? u"файл подменён символьной ссылкой"_s
                                                   : systemReason(error);
        return false;
    }
    // What was opened, not what was looked at before: another account's file
    // put in its place meanwhile is not written.
    if (!trusted(st.st_uid)) {
        reason = foreignFileReason(st.st_uid);
        return false;
    }
    QByteArray before;
    if (const int e = readAllAt(fd.fd, before, st.st_size)) {
        reason = systemReason(e);
        return false;
    }
    QString why;
    const QString copy = backupCopy(QFileInfo(target).fileName(), before, why);
    if (copy.isEmpty()) {
        reason = u"не удаётся сделать запасную копию прежнего файла: "_s + why;
        return false;
    }
    // Released when this returns: a mark left standing after that is a write
    // that did not finish.
    Fd mark(markPending(copy, target, bytes));
    if (mark.fd < 0) {
        reason = u"не удаётся сделать запасную копию прежнего файла: "_s
               + detail::writeReason(errno, QFileInfo(copy).path());
        settle(copy, true);
        return false;
    }
    if (detail::inPlaceWriteStarts)
        detail::inPlaceWriteStarts(fd.fd);
    const int e = replaceContents(fd.fd, bytes);
    if (!e) {
        if ((st.st_mode & S_IWOTH) && st.st_uid == ::geteuid())
            ::fchmod(fd.fd, st.st_mode & 07777 & ~S_IWOTH);
        settle(copy, false);
        backup = copy;
        return true;
    }
    reason = detail::writeReason(e, QFileInfo(target).absolutePath());
    oldKept = replaceContents(fd.fd, before) == 0;
    if (oldKept)
        settle(copy, true);
    else
        reason += u"; прежний файл не восстановлен, его копия — «"_s + QDir::toNativeSeparators(copy) + u"»"_s;
    return false;
}

// What path names when it is a symbolic link: the file it points to, so the
// link stays a link. A link of another account than the writer or root is not
// followed: foreign then says what was found, for the refusal.
QString linkTarget(const QString &path, QString &foreign)
{
    const QString given = QFileInfo(path).absoluteFilePath();
    QString at = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        const QString next = QFileInfo(at).symLinkTarget();
        if (!trusted(st.st_uid)) {
            // The link met on the way is named; the one asked for is the file the caller names.
            foreign = (at == given ? u"это"_s : u"«"_s + QDir::toNativeSeparators(at) + u"» —"_s)
                    + u" символьная ссылка пользователя «"_s + accountName(st.st_uid) + u"» на «"_s
                    + QDir::toNativeSeparators(next)
                    + u"»: по чужой ссылке файл не записывается; удалите ссылку или сохраните в другую папку"_s;
            return at;
        }
        at = next;
    }
    return at;  // the write meets ELOOP and says so
}

}  // namespace

FileWrite writeWholeFile(const QString &path, const QByteArray &bytes, QFile::Permissions newMode)
{
    FileWrite result;
    QString foreignLink;
    const QString target = linkTarget(path, foreignLink);
    if (!foreignLink.isEmpty()) {
        result.reason = foreignLink;
        result.oldKept = true;
        return result;
    }
    const QString folder = QFileInfo(target).absolutePath();
    const QByteArray name = QFile::encodeName(target);

    struct stat folderStat;
    const int folderError = ::stat(QFile::encodeName(folder).constData(), &folderStat) != 0 ? errno
                          : S_ISDIR(folderStat.st_mode)                                   ? 0
                                                                                          : ENOTDIR;
    if (folderError) {
        result.reason = detail::writeReason(folderError, folder);
        return result;
    }
    struct stat old;
    const bool existed = ::stat(name.constData(), &old) == 0;
    // Until the file itself is written, a failure leaves it as it was.
    result.oldKept = existed;
    if (!existed && errno != ENOENT) {
        result.reason = detail::writeReason(errno, folder);
        return result;
    }
    if (existed && !S_ISREG(old.st_mode)) {
        result.reason = detail::notRegularReason(S_ISDIR(old.st_mode));
        return result;
    }
    // Asked before the file is replaced: the mark is on the old file.
    const bool inUse = existed && markedInUse(target);
    // A file of another account is never written: others could still change
    // it. It is replaced as if it were not there, by a new file of the
    // writer's own, where the folder allows.
    const bool foreign = existed && !trusted(old.st_uid);
    // A file of the writer's own or root's that the saver may not write
    // stays as it is, even where the folder would let a rename replace it.
    if (existed && !foreign && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
        result.reason = errno == EROFS ? systemReason(EROFS) : u"нет прав на запись в файл"_s;
        return result;
    }

    mode_t mode = 0;
    const QFile::Permission bits[] = {QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner, QFile::ReadGroup,
                                       QFile::WriteGroup, QFile::ExeGroup, QFile::ReadOther, QFile::WriteOther,
                                       QFile::ExeOther};
    const mode_t modes[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (std::size_t i = 0; i < std::size(bits); ++i)
        if (newMode.testFlag(bits[i]))
            mode |= modes[i];

    // Another hard link keeps the old bytes, as with any replacing save. Root's
    // file cannot be given a new inode by anyone else, so it is written in place.
    const bool rootsFile = existed && !foreign && old.st_uid != ::geteuid();
    // The writer's new file in place of another account's is read by no more
    // accounts than the old one was (a file server may show the teacher's own
    // file under its server account), and written by the writer alone.
    const mode_t foreignMode = (mode & S_IRWXU) | (mode & old.st_mode & (S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH));
    Outcome outcome = foreign   ? replaceByRename(target, folder, bytes, nullptr, foreignMode, result.reason,
                                                  foreignFileReason(old.st_uid))
                    : rootsFile ? Outcome::InPlace
                                : replaceByRename(target, folder, bytes, existed ? &old : nullptr, mode, result.reason);
    if (outcome == Outcome::InPlace)
        outcome = writeInPlace(target, bytes, result.reason, result.oldKept, result.backup) ? Outcome::Done
                                                                                              : Outcome::Failed;
    result.ok = outcome == Outcome::Done;
    if (result.ok) {
        result.reason.clear();
        result.oldKept = false;
        result.inUse = inUse;
    }
    return result;
}

QList<UnfinishedWrite> unfinishedWrites()
{
    // The files compared are whole files the program wrote at once.
    constexpr qint64 kMaxCompared = 64 << 20;
    QList<UnfinishedWrite> found;
    const QString folder = backupFolderPath();
    if (folder.isEmpty())
        return found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"*"_s + QString::fromLatin1(kPending)}, QDir::Files | QDir::Hidden)) {
        const QString copy = dir.filePath(name.chopped(kPendingSize));
        Fd mark(::open(pendingName(copy).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (mark.fd < 0 || ::flock(mark.fd, LOCK_EX | LOCK_NB) != 0)
            continue;  // settled meanwhile, or its writer is still at work
        struct stat st;
        QByteArray contents;
        if (::fstat(mark.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 8192
            || readAllAt(mark.fd, contents, st.st_size) != 0)
            continue;
        const qsizetype zero = contents.indexOf('\0');
        const FileRead old = readRegularFile(copy, kMaxCompared);
        if (zero <= 0 || !old.ok) {
            settle(copy, false);  // not a mark this program made, or no copy to offer
            continue;
        }
        const QString target = QFile::decodeName(contents.left(zero));
        const FileRead now = readRegularFile(target, kMaxCompared);
        if (now.ok && (now.bytes == old.bytes || hashOf(now.bytes) == contents.mid(zero + 1))) {
            // Not a byte changed, or every byte written: nothing was lost.
            settle(copy, now.bytes == old.bytes);
            continue;
        }
        found.append({copy, target, QFileInfo(copy).lastModified()});
    }
    std::sort(found.begin(), found.end(),
              [](const UnfinishedWrite &a, const UnfinishedWrite &b) { return a.made > b.made; });
    return found;
}

void settleUnfinishedWrite(const QString &backup, bool removeCopy)
{
    // Only a copy in the backup folder is this function's to remove.
    const QString folder = backupFolderPath();
    if (!folder.isEmpty() && QFileInfo(backup).absolutePath() == QFileInfo(folder).absoluteFilePath())
        settle(backup, removeCopy);
}

namespace detail {

Fault faultOf(int error)
{
    switch (error) {
    case ENOSPC:
        return Fault::NoSpace;
#ifdef EDQUOT
    case EDQUOT:
        return Fault::OverQuota;
#endif
    case EACCES:
    case EPERM:
        return Fault::NoAccess;
    case EROFS:
        return Fault::ReadOnlyDisk;
    case ENOENT:
        return Fault::NoSuchPath;
    case ENOTDIR:
        return Fault::NotFolder;
    case EISDIR:
        return Fault::IsFolder;
    case EIO:
        return Fault::InputOutput;
    case ENAMETOOLONG:
        return Fault::NameTooLong;
    case ELOOP:
        return Fault::LinkLoop;
    case EMFILE:
    case ENFILE:
        return Fault::TooManyOpen;
    case ENOMEM:
        return Fault::NoMemory;
    case EFBIG:
        return Fault::TooLarge;
    case EBUSY:
    case ETXTBSY:
        return Fault::Busy;
    case EEXIST:
        return Fault::Exists;
    case EXDEV:
        return Fault::OtherDisk;
    case EINVAL:
        return Fault::NotAllowedHere;
    default:
        return Fault::Unknown;
    }
}

QString unknownReason(int error)
{
    return u"системная ошибка "_s + QString::number(error) + u" ("_s + QString::fromLocal8Bit(std::strerror(error))
         + u')';
}

}  // namespace detail

}  // namespace platform
