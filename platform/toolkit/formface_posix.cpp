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

// Qt's Fusion, the style of a desktop without one of its own and of every
// program offscreen: an indicator of 14 pixels, 6 before the caption.
int radioCaptionLeft()
{
    return 14 + 6;
}

}  // namespace platform
