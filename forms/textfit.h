// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/units.h"

#include <QFont>
#include <QString>

#include <array>

namespace windows {

// The places of the test window's question box Text1 and option buttons Op1
// to Op4, and the question box's size in points.
inline constexpr platform::Place kText1Place{0, 3000, 5655, 615};
inline constexpr std::array<platform::Place, 4> kOpPlaces{{
    {0, 3840, 3975, 495},
    {0, 4440, 3975, 495},
    {0, 5040, 3975, 495},
    {0, 5640, 3975, 495},
}};
inline constexpr qreal kText1Points = 9.75;

// The room one control of the test window has for its text: its font and
// the width in pixels its text is drawn into.
struct TextRoom
{
    QFont font;
    int space = 0;

    bool operator==(const TextRoom &other) const { return font == other.font && space == other.space; }
};

// The five rooms of the question box and the option buttons, in display
// order (the question, then the variants А to Г).
using TextRooms = std::array<TextRoom, 5>;

// The rooms as the test window has them in the style the forms get on this
// system (Fusion on Linux, as every program offscreen; Windows' own there) at
// 96 dots per inch: worked out without any widget, for a program that only
// measures. The controls themselves
// measure their room in the style they are drawn in (questionarea.h).
TextRooms testWindowRooms();

// Whether text, drawn in the room's font, shows whole in its space: the one
// rule of what the test window cuts off.
bool fits(const QString &text, const TextRoom &room);

// How many of the first characters of text show whole in the room: all of
// them when the text fits.
qsizetype fittingStart(const QString &text, const TextRoom &room);

}  // namespace windows
