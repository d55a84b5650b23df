// SPDX-License-Identifier: MIT
#pragma once

// The menu entry of a class: an item of the desktop's menu, «Итоговый тест —
// 9А», that starts the quiz in one class's questions folder. Made only for a
// folder whose q.txt the quiz reads whole; shared by the question tool and the
// editor, so both make, list and remove entries by the same checks. QtCore only.

#include "logic/questioncheck.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace classentry {

enum class Status {
    Done,      // made, removed, or nothing there to remove
    Problems,  // the folder's q.txt has problems: nothing made
    Failure,   // a name refused, a file not read or written
};

struct Result
{
    Status status = Status::Failure;
    // What happened or why not, in Russian, one line or more, without a final
    // line break. A refusal for the q.txt's problems lists them.
    QString message;
    QString path;           // the entry's file
    bool replaced = false;  // made: it replaced one; removed: there was one
    QByteArray questions;   // the q.txt that was checked, when it was read
    bool ok() const { return status == Status::Done; }
};

struct Entry
{
    QString folder;     // the questions folder it starts the quiz in
    QString className;
    QString path;       // the entry's file
    bool allUsers = false;
};

// Makes (or replaces) the entry of className for folder, after checking the
// names and folder/q.txt as `check` does. allUsers needs root or the teachers'
// group (platform::allUsersRefusal), and a folder and q.txt that every account
// can read.
Result makeClassEntry(const QString &folder, const QString &className, bool allUsers);
// Takes that entry away; Done with replaced false when there was none.
Result removeClassEntry(const QString &folder, const QString &className, bool allUsers);
// The class entries there are, this account's and then those for all users.
QList<Entry> classEntries();

// Why the class name cannot be put in a menu entry; empty when it can.
// Expects the name trimmed.
QString classRefusal(const QString &className);
// Why the absolute folder path cannot be put in a menu entry; empty when it can.
QString folderRefusal(const QString &folder);

// What the menu shows: "Итоговый тест — 9А".
QString menuName(const QString &className);

// The entry's id: itogtest-, the class in Latin letters and digits, and a
// short hash of folder and class, so the same folder and class always give
// the same entry and no two differ only by what the Latin letters drop.
QString entryId(const QString &folder, const QString &className);

// The quiz beside this program, else the one on PATH; empty when there is none.
QString quizProgram();

}  // namespace classentry
