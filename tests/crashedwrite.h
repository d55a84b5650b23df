// SPDX-License-Identifier: MIT
#pragma once

// A write in place cut short as a crash cuts it. A child process writes a
// file in place, its folder closed to the writer so that the safe write
// cannot replace it, and stops at a chosen moment: what it leaves in the
// backup folder under XDG_DATA_HOME is what the crash of a real writer leaves.

#include "platform/system/safefile.h"
#include "platform/system/safefile_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace crash {

enum class At {
    Nowhere,      // the write finishes
    BeforeWrite,  // killed with the copy made, before the first byte changes
    Midway,       // killed with half of the new bytes written over the old ones
    AfterWrite,   // killed with every new byte written, before the write is settled
    Stopped,      // stopped midway and left so: a write still going on
};

// The account that writes when the test runs as root, as the writer of a
// root's file shared with its group.
constexpr uid_t kWriter = 4000;

struct Writer
{
    pid_t pid = -1;
    int status = 0;  // as waitpid gives it

    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool finished() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    bool stopped() const { return WIFSTOPPED(status); }
    // Ends a stopped writer, as a crash would.
    void kill()
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
};

namespace detail {

inline At stopAt = At::Nowhere;
inline QByteArray newBytes;

inline void stop(int fd)
{
    if (stopAt == At::Nowhere)
        return;
    if (stopAt != At::BeforeWrite) {
        const QByteArray part = stopAt == At::AfterWrite ? newBytes : newBytes.left(newBytes.size() / 2);
        if (::pwrite(fd, part.constData(), size_t(part.size()), 0) != part.size())
            _exit(3);
        if (stopAt == At::AfterWrite && ::ftruncate(fd, off_t(part.size())) != 0)
            _exit(3);
    }
    ::raise(stopAt == At::Stopped ? SIGSTOP : SIGKILL);
    ::pause();
}

}  // namespace detail

// Writes bytes over file in place in a child process that stops at at. As
// root the file becomes root's, shared with the writer's group, and the
// child writes as that account; otherwise the file is the tester's own. The
// child is reaped, unless it stopped: then the caller ends it.
inline Writer writeInPlace(const QString &file, const QByteArray &bytes, At at)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const QByteArray name = QFile::encodeName(file);
    const bool root = ::geteuid() == 0;
    if (root) {
        // The writer's backup folder, under a data folder it can reach.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString mine = data + u'/' + QCoreApplication::organizationName();
        QDir().mkpath(mine);
        for (const QString &up : {QFileInfo(data).path(), data})
            ::chmod(QFile::encodeName(up).constData(), 0711);
        if (::chown(QFile::encodeName(mine).constData(), kWriter, kWriter) != 0
            || ::chown(name.constData(), 0, kWriter) != 0)
            qFatal("cannot give the writer its folders");
        ::chmod(name.constData(), 0664);
    }
    ::chmod(folder.constData(), 0555);
    Writer writer;
    writer.pid = ::fork();
    if (writer.pid == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kWriter) != 0 || ::setuid(kWriter) != 0))
            _exit(2);
        detail::stopAt = at;
        detail::newBytes = bytes;
        platform::detail::inPlaceWriteStarts = detail::stop;
        _exit(platform::writeWholeFile(file, bytes).ok ? 0 : 1);
    }
    ::waitpid(writer.pid, &writer.status, WUNTRACED);
    ::chmod(folder.constData(), 0755);
    return writer;
}

// The copies of old bytes in the backup folder, without the marks of writes.
inline QStringList backups()
{
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
                   + QCoreApplication::organizationName() + QStringLiteral("/backups"));
    QStringList found;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!name.endsWith(QStringLiteral(".pending")))
            found << dir.filePath(name);
    return found;
}

}  // namespace crash
