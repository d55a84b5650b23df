// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// Raised by endProgram and caught at the one place where our event handlers
// are entered (platform::handleEvent), so no later step of the running
// sequence, nor any other, runs after the program has been told to end.
struct ProgramEnd
{
    int status = 0;
    QString report;           // a line for standard error; empty for none
    bool showDialog = false;  // also show the report in a message box
};

// The program's only way to stop of its own accord: ends it at once, closing
// every window, with the given exit status.
[[noreturn]] void endProgram(int status, const QString &report = {}, bool showDialog = false);

}  // namespace platform
