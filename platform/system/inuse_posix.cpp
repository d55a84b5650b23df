// SPDX-License-Identifier: MIT
#include "inuse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A read lock of the open file itself (not of the process, so closing another
// descriptor of the same file keeps it), on the whole file.
struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

bool sameFile(int a, int b)
{
    struct stat sa;
    struct stat sb;
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

InUseMark::~InUseMark()
{
    if (held_ >= 0)
        ::close(int(held_));
}

void InUseMark::follow(const QFile &file)
{
    const int handle = file.handle();
    if (handle < 0 || (held_ >= 0 && sameFile(int(held_), handle)))
        return;
    const int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    struct flock lock = wholeFile(F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return;
    }
    if (held_ >= 0)
        ::close(int(held_));
    held_ = fd;
}

bool markedInUse(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    // Only asked, never taken: a write lock is what any reader's mark would keep out.
    struct flock lock = wholeFile(F_WRLCK);
    const bool marked = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_GETLK, &lock) == 0
                     && lock.l_type != F_UNLCK;
    ::close(fd);
    return marked;
}

}  // namespace platform
