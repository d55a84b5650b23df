// SPDX-License-Identifier: MIT
#include "text.h"

namespace platform {

QString trim(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // In a text of spaces only, first runs up to last, the second loop does not start and the
    // result is empty.
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString invisibleName(char32_t u)
{
    switch (u) {
    case U'\t':
        return QStringLiteral("знак табуляции");
    case U'\n':
    case U'\r':
        return QStringLiteral("перенос строки");
    default:
        // Tab and line breaks were taken above; this leaves the other controls below 0x20 and
        // those from 0x7F to 0x9F.
        return u < 0x20 || (u >= 0x7F && u < 0xA0) ? QStringLiteral("невидимый управляющий знак")
                                                    : QStringLiteral("невидимый знак");
    }
}

}  // namespace platform
