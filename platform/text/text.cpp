// SPDX-License-Identifier: MIT
#include "text.h"

namespace platform {

QString trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString codePoint(char32_t u)
{
    return QStringLiteral("U+%1").arg(uint(u), 4, 16, QChar(u'0')).toUpper();
}

}  // namespace platform
