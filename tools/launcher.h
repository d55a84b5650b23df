#pragma once

// Menu entries that start the quiz in one class's questions folder: the
// desktop entry's text and its file name, made safe for any class name.

#include <QString>

namespace launcher {

// Why the class name cannot be put in a menu entry; empty when it can.
// Expects the name trimmed.
QString classRefusal(const QString &className);
// Why the absolute folder path cannot be put in a menu entry; empty when it can.
QString folderRefusal(const QString &folder);
// Why the quiz program's path cannot be the entry's command; empty when it can.
QString programRefusal(const QString &program);

// What the menu shows: "Итоговый тест — 9А".
QString menuName(const QString &className);

// The entry's file name: itogtest-, the class in Latin letters and digits, and
// a short hash of folder and class, so the same folder and class always give
// the same file and no two differ only by what the Latin letters drop.
QString fileName(const QString &folder, const QString &className);

// The whole desktop entry: starts program in folder under the class's name.
QString entryText(const QString &folder, const QString &className, const QString &program);

// $XDG_DATA_HOME/applications, or ~/.local/share/applications.
QString userFolder();
// The system's own folder for entries made on this machine, for every user.
QString systemFolder();

// The quiz beside this program, else the one on PATH; empty when there is none.
QString quizProgram();

}  // namespace launcher
