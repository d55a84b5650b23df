// SPDX-License-Identifier: MIT
#pragma once

// Which face the forms are drawn in on this operating system, what to tell
// the user where it is missing, and where the system's widget style puts a
// radio button's caption.

#include <QString>
#include <QStringList>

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

}  // namespace platform
