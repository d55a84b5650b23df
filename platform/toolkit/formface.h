// SPDX-License-Identifier: MIT
#pragma once

// Which face the forms are drawn in on this operating system, and what to
// tell the user where it is missing.

#include <QString>
#include <QStringList>

namespace platform {

// The faces the forms may be drawn in, best first.
QStringList formFaceChoices();

// What the user can do when none of them is on the machine: one Russian
// sentence, e.g. the package to install.
QString missingFormFaceAdvice();

}  // namespace platform
