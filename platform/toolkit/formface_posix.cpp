// SPDX-License-Identifier: MIT
#include "formface.h"

namespace platform {

// Liberation Sans has Arial's metrics and Cyrillic letters; the package
// depends on the font package that brings it.
QStringList formFaceChoices()
{
    return {QStringLiteral("Liberation Sans")};
}

QString missingFormFaceAdvice()
{
    return QStringLiteral("Установите пакет fonts-liberation: sudo apt-get install fonts-liberation");
}

}  // namespace platform
