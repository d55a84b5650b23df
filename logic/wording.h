// SPDX-License-Identifier: MIT
#pragma once

#include "platform/text/text.h"

#include <QChar>
#include <QString>

// Small helpers for the tool's Russian messages.
namespace questions::wording {

// The form of a Russian noun for n: "1 вопрос", "3 вопроса", "10 вопросов".
inline QString plural(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = n % 100;
    const qint64 units = n % 10;
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

// «x» for a visible character, its name for an invisible one.
inline QString character(char32_t u)
{
    if (QChar::isPrint(u) && !QChar::isSpace(u))
        return QStringLiteral("«%1»").arg(QString::fromUcs4(&u, 1));
    return platform::invisibleName(u);
}

}  // namespace questions::wording
