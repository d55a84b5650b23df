// Menu items as freedesktop.org desktop entries in an applications folder.

#include "menushortcut.h"

#include "safefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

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
    // The system's own folder for entries made on this machine.
    if (allUsers)
        return u"/usr/local/share/applications"_s;
    // A relative XDG_DATA_HOME is no setting at all.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString base = QDir::isAbsolutePath(dataHome) ? dataHome : QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(base + u"/applications"_s);
}

QString menuShortcutPath(const QString &id, bool allUsers)
{
    return menuShortcutFolder(allUsers) + u'/' + id + u".desktop"_s;
}

bool mayMakeShortcutsForAllUsers()
{
    return ::geteuid() == 0;
}

QString allUsersAccount()
{
    return u"root"_s;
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
        return u"  --all-users  ярлык для всех учётных записей, в /usr/local/share/applications;\n"
               u"               только от имени root (через sudo)\n"_s;
    case ShortcutHelp::Example:
        return u"  itogtest-qfile launcher ~/тесты/9А 9А\n"_s;
    case ShortcutHelp::AllUsersRights:
        return u"только от имени root, например: sudo itogtest-qfile launcher --all-users …\n"_s;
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
    // Every account must read an entry for all users, whatever root's umask.
    const mode_t readable = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    QString at;
    for (const QString &part : dir.split(u'/', Qt::SkipEmptyParts)) {
        at += u'/' + part;
        const QByteArray name = QFile::encodeName(at);
        if (::mkdir(name.constData(), 0755) == 0) {
            if (allUsers)
                ::chmod(name.constData(), readable | S_IXUSR | S_IXGRP | S_IXOTH);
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
        ::chmod(QFile::encodeName(result.path).constData(), readable);
    result.ok = true;
    return result;
}

ShortcutChange removeMenuShortcut(const QString &id, bool allUsers)
{
    ShortcutChange result;
    result.path = menuShortcutPath(id, allUsers);
    if (::unlink(QFile::encodeName(result.path).constData()) == 0) {
        result.ok = result.replaced = true;
    } else if (errno == ENOENT) {
        result.ok = true;
    } else {
        result.reason = errno == EACCES || errno == EPERM
                          ? u"нет прав на запись в папку «"_s + QDir::toNativeSeparators(menuShortcutFolder(allUsers)) + u"»"_s
                          : systemReason(errno);
    }
    return result;
}

MenuShortcut menuShortcutAt(const QString &path)
{
    MenuShortcut s;
    const FileRead read = readRegularFile(path, 64 * 1024);
    if (!read.ok || !path.endsWith(u".desktop"_s))
        return s;
    s.id = QFileInfo(path).fileName().chopped(8);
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
    const QDir dir(menuShortcutFolder(allUsers));
    for (const QString &file : dir.entryList({idPrefix + u"*.desktop"_s}, QDir::Files, QDir::Name)) {
        MenuShortcut s = menuShortcutAt(dir.filePath(file));
        if (!s.id.isEmpty())
            found << s;
    }
    return found;
}

}  // namespace platform
