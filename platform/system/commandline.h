// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

namespace platform {

// The version every program of the project reports, set by the build.
QString programVersion();

// Answers --help (or -h) and --version when it is the program's one argument,
// before any application object, window or file exists: prints the help or
// "NAME VERSION" to standard output and gives the exit status 0. Gives nothing
// for any other command line, which the program then handles as before.
// Every program calls it first; it also keeps Qt's note that the session has
// no XDG_RUNTIME_DIR off stderr, and passes every other message on.
std::optional<int> answerInfoOption(int argc, const char *const argv[], const QString &name,
                                    const QString &help);

// Writes text to a standard stream, flushed: as UTF-8, except to a Windows
// console, which gets it as UTF-16 and shows it in any code page.
void writeOut(const QString &text);
void writeErr(const QString &text);

// First thing in main: on Windows, libraries load only from the system's
// folders and the program's own, never from the current folder (a class's
// folder, where anyone may leave a DLL beside q.txt) or PATH. Nothing to do
// on Linux, where the current folder is never searched.
void limitLibraryFolders();

// Where an installed quiz reads its questions, for the programs' --help: a
// few lines in Russian, each ending in a line break.
QString installedQuestionsHelp();

// Before the QApplication of a command-line tool that measures text: the tool
// must work without a display and give the answer the quiz's windows would.
// On Linux the offscreen platform, unless one is chosen; Windows' own platform
// needs no display, and its fonts are the quiz's.
void measureWithoutDisplay();

}  // namespace platform
