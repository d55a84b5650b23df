// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QRect>

namespace platform {

// A colour as the forms give it: 0x00BBGGRR (red in the low byte), or one of
// the system colours 0x80000005 (window background) and 0x80000008 (window text).
using Color = quint32;

inline constexpr Color kSystemWindowBackground = 0x80000005;
inline constexpr Color kSystemWindowText = 0x80000008;

// The QColor for c; the system colours come from the application's palette.
QColor toQColor(Color c);

// Positions and sizes in twips, 1/1440 inch: 15 twips make one logical pixel
// at 96 dots per inch, and Qt scales logical pixels on a high-density screen.
struct Place
{
    int left, top, width, height;
};

constexpr int twipsToPixels(int twips)
{
    return (twips + 7) / 15;
}

QRect twips(const Place &place);

}  // namespace platform
