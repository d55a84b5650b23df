// SPDX-License-Identifier: MIT
#include "units.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

QColor toQColor(Color c)
{
    // Both system colours have the top bit set, so they are matched whole before the masks below,
    // which ignore the top byte: 0x80000005 would otherwise come out as red 5.
    if (c == kSystemWindowBackground)
        return QGuiApplication::palette().color(QPalette::Base);
    if (c == kSystemWindowText)
        return QGuiApplication::palette().color(QPalette::Text);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect twips(const Place &place)
{
    return QRect(twipsToPixels(place.left), twipsToPixels(place.top),
                 twipsToPixels(place.width), twipsToPixels(place.height));
}

}  // namespace platform
