// SPDX-License-Identifier: MIT
#include "formface.h"

namespace platform {

// Windows brings the forms' own face; Liberation Sans, with the same widths as
// Arial, stands in where it is missing (under Wine, say).
QStringList formFaceChoices()
{
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")};
}

QString missingFormFaceAdvice()
{
    return QStringLiteral("Установите шрифт «MS Sans Serif» или «Liberation Sans» в папку шрифтов Windows.");
}

// Windows' styles: an indicator of 13 pixels, 6 before the caption.
int radioCaptionLeft()
{
    return 13 + 6;
}

FontSetup::FontSetup() = default;

void FontSetup::ready()
{
}

}  // namespace platform
