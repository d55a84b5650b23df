// SPDX-License-Identifier: MIT
#pragma once

// Which face the forms are drawn in on this operating system, what to tell
// the user where it is missing, where the system's widget style puts a
// radio button's caption, and the reading of the system's font set-up.

#include <QString>
#include <QStringList>

#include <thread>

namespace platform {

// The faces the forms may be drawn in, best first.
QStringList formFaceChoices();

// What the user can do when none of them is on the machine: one Russian
// sentence, e.g. the package to install.
QString missingFormFaceAdvice();

// How far from its left edge a radio button's caption starts in the style
// the forms get on this system, at 96 dots per inch: the indicator and the
// gap after it. For a program that measures captions without making one.
int radioCaptionLeft();

// Reads the system's font set-up on a thread of its own while the program
// makes its application object, so that it is ready when the first text is
// measured. Made first thing in main(); ready() waits for it and comes
// before the first font is used (the end of the object waits too).
// - POSIX: Qt reads fonts through fontconfig, which parses its dozens of
//   configuration files when first asked: longer than anything else a
//   start-up does before its first text.
// - Windows: the fonts are the system's own, read by then; nothing is done.
class FontSetup
{
public:
    FontSetup();
    void ready();

private:
    std::jthread reading_;
};

}  // namespace platform
