// SPDX-License-Identifier: MIT
#include "letters.h"

namespace letters {

// Variants 1 to 4 map to consecutive code points from U+0410, and index searches by calling letter
// itself.
QString letter(int k)
{
    if (k < 1 || k > 4)
        return {};
    return QString(QChar(char16_t(0x0410 + (k - 1))));
}

int index(const QString &text)
{
    for (int k = 1; k <= 4; ++k) {
        if (text == letter(k))
            return k;
    }
    return 0;
}

}  // namespace letters
