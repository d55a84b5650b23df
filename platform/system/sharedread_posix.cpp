// SPDX-License-Identifier: MIT
// The mode's bits for others and the access ACL of every folder on the path.

#include "sharedread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// The kernel's layout of system.posix_acl_access: a version, then entries.
constexpr quint32 kAclVersion = 2;
// Entries whose tag is none of these three, such as those for the owner, the owning group and
// others, are passed over by the loops in othersReadRefusal.
constexpr quint16 kAclUser = 0x02, kAclGroup = 0x08, kAclMask = 0x10;

struct AclEntry
{
    quint16 tag;
    quint16 perm;
    quint32 id;
};

// The list is empty when the attribute is absent, cannot be read or has another version; the
// caller then has only the mode bits to go by.
QList<AclEntry> accessAcl(const QByteArray &path)
{
    QList<AclEntry> entries;
    char buffer[4096];
    const ssize_t size = ::getxattr(path.constData(), "system.posix_acl_access", buffer, sizeof buffer);
    // getxattr returns -1 on failure, so this one test covers errors as well as a value too short
    // for the version.
    if (size < 4)
        return entries;
    quint32 version;
    std::memcpy(&version, buffer, 4);
    if (version != kAclVersion)
        return entries;
    // Each entry takes 8 bytes after the 4-byte version: a size of 28 gives entries at 4, 12 and
    // 20. A shorter tail is left unread.
    for (ssize_t at = 4; at + 8 <= size; at += 8) {
        AclEntry e;
        // Copied field by field because a char buffer promises no alignment for wider types.
        std::memcpy(&e.tag, buffer + at, 2);
        std::memcpy(&e.perm, buffer + at + 2, 2);
        std::memcpy(&e.id, buffer + at + 4, 4);
        entries << e;
    }
    return entries;
}

QString userName(uid_t uid)
{
    // The record is in storage that the next lookup may overwrite, so the name is copied into a
    // QString at once. An id without an account is shown as its number.
    const struct passwd *p = ::getpwuid(uid);
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const struct group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

QString modeText(mode_t mode)
{
    QString text = S_ISDIR(mode) ? u"d"_s : u"-"_s;
    const char *letters = "rwxrwxrwx";
    // The bit moves from the owner's read (0400) down to the others' execute (0001), so a folder
    // with mode 0750 gives "drwxr-x---".
    for (int i = 0; i < 9; ++i)
        text += (mode & (0400 >> i)) ? QChar::fromLatin1(letters[i]) : u'-';
    return text;
}

}  // namespace

QString othersReadRefusal(const QString &path)
{
    // The path as the kernel walks it, links resolved.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return u"нет файла «"_s + QDir::toNativeSeparators(path) + u"»"_s;
    // For /srv/quiz/a.txt the steps are "/", "/srv", "/srv/quiz" and the file itself, so the
    // refusals come out from the root down.
    QStringList steps{u"/"_s};
    QString at;
    for (const QString &part : real.split(u'/', Qt::SkipEmptyParts))
        steps << (at += u'/' + part);

    QStringList said;
    for (const QString &step : steps) {
        const bool isFile = step == real;
        const QByteArray name = QFile::encodeName(step);
        struct stat st;
        // A step that cannot be examined adds no line to the answer.
        if (::stat(name.constData(), &st) != 0)
            continue;
        // A folder must let others in, the file let them read.
        const mode_t need = isFile ? S_IROTH : S_IXOTH;
        const quint16 aclNeed = isFile ? 4 : 1;
        const QString what = isFile ? u"прочитать файл «"_s : u"открыть папку «"_s;
        const QString shown = QDir::toNativeSeparators(step) + u"»"_s;
        // Once the bit for others is missing, the step gets this one message and its ACL is not
        // read.
        if (!(st.st_mode & need)) {
            said << u"другие учётные записи не могут "_s + what + shown + u" (права "_s + modeText(st.st_mode)
                        + u", владелец «"_s + userName(st.st_uid) + u"»)"_s
                        + (isFile ? u": дайте всем право чтения командой chmod o+r «"_s
                                  : u": откройте её всем командой chmod o+x «"_s)
                        + shown;
            continue;
        }
        const QList<AclEntry> acl = accessAcl(name);
        // Without a mask entry all three permission bits count.
        quint16 mask = 7;
        // The mask limits the named entries wherever it stands in the list, so it has to be found
        // before they are judged.
        for (const AclEntry &e : acl) {
            if (e.tag == kAclMask)
                mask = e.perm;
        }
        for (const AclEntry &e : acl) {
            // An entry passes only if the needed bit is in both it and the mask: permissions 6
            // under mask 1 leave 0 of the 4 a file needs, so that entry is reported.
            if ((e.tag != kAclUser && e.tag != kAclGroup) || (e.perm & mask & aclNeed))
                continue;
            const QString who = e.tag == kAclUser ? u"учётная запись «"_s + userName(e.id) + u"» не может "_s
                                                  : u"участники группы «"_s + groupName(e.id) + u"» не могут "_s;
            said << who + what + shown + u" (ACL): уберите эту запись командой setfacl -x "_s
                        + (e.tag == kAclUser ? u"u:"_s + userName(e.id) : u"g:"_s + groupName(e.id)) + u" «"_s
                        + shown;
        }
    }
    // Empty when no step gave a refusal.
    return said.join(u'\n');
}

}  // namespace platform
