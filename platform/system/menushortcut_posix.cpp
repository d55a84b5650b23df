// SPDX-License-Identifier: MIT
// Menu items as freedesktop.org desktop entries in an applications folder.

#include "menushortcut.h"

#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// The administrator's folder for entries made on this machine, and beneath it
// the one the package makes for the teachers' group: every desktop reads
// /usr/local/share/applications and its subfolders for every account.
const QString kSystemFolder = u"/usr/local/share/applications"_s;
const QString kGroupFolder = kSystemFolder + u"/itogtest"_s;
const char kGroup[] = "itogtest";

bool isRoot()
{
    return ::geteuid() == 0;
}

// Whether the account is listed in the group, whatever this process's own groups.
bool listedInGroup(const struct group &g)
{
    const struct passwd *me = ::getpwuid(::geteuid());
    if (!me)
        return false;
    if (me->pw_gid == g.gr_gid)
        return true;
    for (char **member = g.gr_mem; member && *member; ++member) {
        if (std::strcmp(*member, me->pw_name) == 0)
            return true;
    }
    return false;
}

// A value of type string or localestring: the one escape it needs is the
// backslash's, as line breaks never get this far.
QString escaped(const QString &value)
{
    QString text = value;
    return text.replace(u'\\', u"\\\\"_s);
}

QString unescaped(QStringView raw)
{
    QString text;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != u'\\' || i + 1 == raw.size()) {
            text += raw.at(i);
            continue;
        }
        const QChar next = raw.at(++i);
        text += next == u's' ? u' ' : next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : next;
    }
    return text;
}

// The program as the one argument of Exec: quoted when it holds anything but
// the plainest characters, with " ` $ \ escaped inside the quotes. A program
// path with % is refused before it gets here.
QString execArgument(const QString &program)
{
    static const QRegularExpression plain(u"^[-A-Za-z0-9_./+]+$"_s);
    if (plain.match(program).hasMatch())
        return program;
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

}  // namespace

QString shortcutProgramRefusal(const QString &program)
{
    // A "%%" for "%" is what the format asks, yet GLib's menus then look for
    // a program of that name and drop the entry.
    return program.contains(u'%') ? u"в нём знак %"_s : shortcutTextRefusal(program);
}

QString menuShortcutFolder(bool allUsers)
{
    if (allUsers)
        return isRoot() ? kSystemFolder : kGroupFolder;
    // A relative XDG_DATA_HOME is no setting at all.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(base + u"/applications"_s);
}

QString menuShortcutPath(const QString &id, bool allUsers)
{
    return menuShortcutFolder(allUsers) + u'/' + id + u".desktop"_s;
}

QString allUsersRefusal()
{
    if (isRoot())
        return {};
    const QByteArray folder = QFile::encodeName(kGroupFolder);
    if (::access(folder.constData(), W_OK | X_OK) == 0)
        return {};
    const QString shown = u"«"_s + kGroupFolder + u"»"_s;
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return u"нет папки "_s + shown + u", её делает пакет itogtest при установке; без неё ярлык для всех "
                                           u"учётных записей делает только root"_s;
    const struct group *g = ::getgrnam(kGroup);
    if (g && listedInGroup(*g))
        return u"вы в группе itogtest, но вошли в систему раньше, чем вас в неё добавили: выйдите из системы "
               u"и войдите снова"_s;
    const struct passwd *me = ::getpwuid(::geteuid());
    return u"ярлык для всех учётных записей делают только участники группы itogtest и root; учителя в группу "
           u"добавляет администратор: adduser "_s
         + (me ? QString::fromLocal8Bit(me->pw_name) : u"ИМЯ"_s) + u" itogtest"_s;
}

bool mayMakeShortcutsForAllUsers()
{
    return allUsersRefusal().isEmpty();
}

QString menuShortcutHelp(ShortcutHelp part)
{
    switch (part) {
    case ShortcutHelp::Where:
        return u"Ярлык пишется в\n"
               u"~/.local/share/applications (или $XDG_DATA_HOME/applications) и виден только этой\n"
               u"учётной записи; права root не нужны. Повторный запуск для той же папки и того же\n"
               u"класса заменяет ярлык. В названии класса можно всё, кроме управляющих символов.\n"_s;
    case ShortcutHelp::AllUsersOption:
        return u"  --all-users  ярлык для всех учётных записей этого компьютера, учеников тоже:\n"
               u"               участнику группы itogtest — в /usr/local/share/applications/itogtest,\n"
               u"               root — в /usr/local/share/applications. Сначала проверяется, что\n"
               u"               другие учётные записи могут открыть ПАПКУ и прочитать q.txt\n"_s;
    case ShortcutHelp::Example:
        return u"  itogtest-qfile launcher ~/тесты/9А 9А\n"_s;
    }
    return {};
}

QByteArray menuShortcutText(const MenuShortcut &s)
{
    const QStringList lines = {
        u"[Desktop Entry]"_s,
        u"Type=Application"_s,
        u"Version=1.4"_s,
        u"Name="_s + escaped(s.name),
        u"Name[ru]="_s + escaped(s.localName),
        u"Comment="_s + escaped(s.comment),
        u"Comment[ru]="_s + escaped(s.localComment),
        u"TryExec="_s + escaped(s.program),
        u"Exec="_s + escaped(execArgument(s.program)),
        u"Path="_s + escaped(s.workingFolder),
        u"Icon="_s + s.icon,
        u"Terminal=false"_s,
        u"Categories="_s + s.categories.join(u';') + u';',
    };
    return (lines.join(u'\n') + u'\n').toUtf8();
}

ShortcutChange writeMenuShortcut(const MenuShortcut &shortcut, bool allUsers)
{
    ShortcutChange result;
    const QString dir = menuShortcutFolder(allUsers);
    result.path = menuShortcutPath(shortcut.id, allUsers);
    // Every account must read an entry for all users, whatever the umask; in
    // the group's folder the other teachers may replace it too.
    const bool group = allUsers && !isRoot();
    const mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH | (group ? S_IWGRP : 0);
    // The group's folder is the package's; only the others are made here.
    QString at;
    for (const QString &part : group ? QStringList() : dir.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        const QByteArray name = QFile::encodeName(at);
        if (::mkdir(name.constData(), 0755) == 0) {
            if (allUsers)
                ::chmod(name.constData(), S_IRWXU | S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH);
        } else if (errno != EEXIST) {
            result.reason = u"не удаётся создать папку «"_s + QDir::toNativeSeparators(at) + u"»: "_s
                          + systemReason(errno);
            return result;
        }
    }
    result.replaced = QFileInfo::exists(result.path);
    const FileWrite written = writeWholeFile(result.path, menuShortcutText(shortcut),
                                             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!written.ok) {
        result.reason = written.reason;
        return result;
    }
    if (allUsers)
        ::chmod(QFile::encodeName(result.path).constData(), mode);
    result.ok = true;
    return result;
}

ShortcutChange removeMenuShortcut(const QString &id, bool allUsers)
{
    ShortcutChange result;
    result.path = menuShortcutPath(id, allUsers);
    // Root takes an entry for everyone away from either folder; a teacher of
    // the group from the group's, and is told when root made it.
    QStringList places{result.path};
    if (allUsers)
        places << (isRoot() ? kGroupFolder : kSystemFolder) + u'/' + id + u".desktop"_s;
    for (const QString &place : places) {
        if (::unlink(QFile::encodeName(place).constData()) == 0) {
            result.ok = result.replaced = true;
            result.path = place;
            return result;
        }
        const int e = errno;
        if (e == ENOENT)
            continue;
        result.path = place;
        if (e == EACCES || e == EPERM)
            result.reason = allUsers && !isRoot() && place.startsWith(kSystemFolder + u'/')
                                    && !place.startsWith(kGroupFolder + u'/')
                              ? u"этот ярлык сделал root в «"_s + kSystemFolder + u"», убрать его может только root"_s
                              : u"нет прав на запись в папку «"_s + QDir::toNativeSeparators(QFileInfo(place).path())
                                    + u"»"_s;
        else
            result.reason = systemReason(e);
        return result;
    }
    result.ok = true;
    return result;
}

MenuShortcut menuShortcutAt(const QString &path)
{
    MenuShortcut s;
    const FileRead read = readRegularFile(path, 64 * 1024);
    if (!read.ok || !path.endsWith(u".desktop"_s))
        return s;
    s.id = QFileInfo(path).fileName().chopped(8);
    s.path = path;
    for (const QString &line : QString::fromUtf8(read.bytes).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = QStringView(line).left(eq);
        const QString value = unescaped(QStringView(line).mid(eq + 1));
        if (key == u"Name")
            s.name = value;
        else if (key == u"Name[ru]")
            s.localName = value;
        else if (key == u"Comment")
            s.comment = value;
        else if (key == u"Comment[ru]")
            s.localComment = value;
        else if (key == u"TryExec")
            s.program = value;
        else if (key == u"Path")
            s.workingFolder = value;
        else if (key == u"Icon")
            s.icon = value;
        else if (key == u"Categories")
            s.categories = value.split(u';', Qt::SkipEmptyParts);
    }
    return s;
}

QList<MenuShortcut> menuShortcuts(const QString &idPrefix, bool allUsers)
{
    QList<MenuShortcut> found;
    const QStringList folders = allUsers ? QStringList{kSystemFolder, kGroupFolder}
                                         : QStringList{menuShortcutFolder(false)};
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList({idPrefix + u"*.desktop"_s}, QDir::Files, QDir::Name)) {
            MenuShortcut s = menuShortcutAt(dir.filePath(file));
            if (!s.id.isEmpty())
                found << s;
        }
    }
    return found;
}

}  // namespace platform
