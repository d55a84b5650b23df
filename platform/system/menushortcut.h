// SPDX-License-Identifier: MIT
#pragma once

// A menu item of the desktop that starts a program in a working folder: made,
// read back and removed, for this account or for every account. What the item
// is made of (a desktop entry here, a shortcut file elsewhere) is the operating
// system's affair; callers see only these names and Russian reasons.
//
// On POSIX an item is a freedesktop.org desktop entry, its file named by the
// id: this account's in $XDG_DATA_HOME/applications (~/.local/share/
// applications); for every account root's in /usr/local/share/applications,
// and the teachers' of the itogtest group in its subfolder itogtest, which the
// package makes writable by that group. Menus find both through XDG_DATA_DIRS.
//
// On Windows an item is a shortcut file (.lnk) in the folder «Итоговый тест»
// of the Start menu's Programs, this account's or, for every account, the
// common one where this account may write it. The file is named by the item's Russian name, its id
// ends its comment in brackets, and a folder too long for a shortcut is kept
// in its short 8.3 form.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct MenuShortcut
{
    QString id;             // stands for the item: Latin letters, digits and "-"; one item per id
    QString name;           // what the menu shows where Russian is not the language
    QString localName;      // what it shows in Russian
    QString comment;
    QString localComment;
    QString program;        // absolute path of the program started, with no arguments
    QString workingFolder;  // the folder it starts in
    QString icon;           // an icon theme name
    QStringList categories;
    QString path;           // the file it was read back from; empty before it is written
};

// Why text cannot be a name, comment or folder of an item (a line break or
// other control character, text that came in wrongly encoded); empty when it can.
QString shortcutTextRefusal(const QString &text);
// Why program cannot be what an item starts; empty when it can.
QString shortcutProgramRefusal(const QString &program);

// Where the items live: this account's own folder, or the machine's for
// everyone that this process writes (the administrator's own folder, or the
// one the group of teachers may write).
QString menuShortcutFolder(bool allUsers);
QString menuShortcutPath(const QString &id, bool allUsers);
// Why this process may not make items for every account, and what to do, in
// Russian; empty when it may.
QString allUsersRefusal();
bool mayMakeShortcutsForAllUsers();

// Parts of a command's help, in Russian, each ending in a line break: where
// this account's items go and who may make them ("Ярлык пишется в …", which
// follows a sentence on its line), the --all-users option's lines, and an
// example command line.
enum class ShortcutHelp { Where, AllUsersOption, Example };
QString menuShortcutHelp(ShortcutHelp part);

// The bytes of the item's file.
QByteArray menuShortcutText(const MenuShortcut &shortcut);

struct ShortcutChange
{
    bool ok = false;
    bool replaced = false;  // made: one of that id was there before; removed: one was there
    QString path;           // the item's file
    QString reason;         // empty when ok
};

// Makes the item, replacing one of the same id; it is whole or not there at all.
// An item for all accounts is readable by every account.
ShortcutChange writeMenuShortcut(const MenuShortcut &shortcut, bool allUsers);
// Takes the item of id away; ok, with replaced false, when there was none.
// For every account: wherever this process may, else it says whose it is.
ShortcutChange removeMenuShortcut(const QString &id, bool allUsers);
// The items whose id starts with idPrefix, as read back from their files; for
// every account, those of all the machine's folders.
QList<MenuShortcut> menuShortcuts(const QString &idPrefix, bool allUsers);
// The item in the file at path, as read back; an empty id when it is none.
MenuShortcut menuShortcutAt(const QString &path);

}  // namespace platform
