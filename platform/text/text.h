// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// Removes leading and trailing spaces (U+0020) only; tabs, no-break spaces
// and everything inside the text stay.
QString trim(const QString &text);

// A character nobody sees, named in plain words: "перенос строки",
// "знак табуляции", "невидимый управляющий знак" for any other control
// character, "невидимый знак" for the rest.
QString invisibleName(char32_t u);

}  // namespace platform
