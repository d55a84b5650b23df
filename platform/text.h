#pragma once

#include <QString>

namespace platform {

// Removes leading and trailing spaces (U+0020) only; tabs, no-break spaces
// and everything inside the text stay.
QString trim(const QString &text);

}  // namespace platform
