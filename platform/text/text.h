// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace platform {

// Removes leading and trailing spaces (U+0020) only; tabs, no-break spaces
// and everything inside the text stay.
QString trim(const QString &text);

// A character's code point as Unicode writes it: "U+000A", "U+0416".
QString codePoint(char32_t u);

}  // namespace platform
