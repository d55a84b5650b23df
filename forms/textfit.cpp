// SPDX-License-Identifier: MIT
#include "textfit.h"

#include "platform/toolkit/formface.h"
#include "platform/toolkit/formfont.h"

#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace windows {
namespace {

// A line edit, in Fusion as in Windows' styles: a frame of one pixel each
// side, and the text drawn two pixels in from the left of its contents.
constexpr int kLineEditFrame = 1;
constexpr int kLineEditMargin = 2;

// The line the text makes when laid out at its natural width.
qreal naturalWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

}  // namespace

TextRooms testWindowRooms()
{
    const QFont font = platform::defaultFormFont();
    const TextRoom variant{font, platform::twipsToPixels(kOpPlaces[0].width) - platform::radioCaptionLeft()};
    return {TextRoom{platform::formFont(kText1Points),
                     platform::twipsToPixels(kText1Place.width) - 2 * kLineEditFrame - kLineEditMargin},
            variant, variant, variant, variant};
}

bool fits(const QString &text, const TextRoom &room)
{
    return qCeil(naturalWidth(text, room.font)) <= room.space;
}

// The full line gives a first guess; the exact measure of a start of the
// text alone then settles it in a step or two.
qsizetype fittingStart(const QString &text, const TextRoom &room)
{
    QTextLayout layout(text, room.font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (qCeil(line.isValid() ? line.naturalTextWidth() : 0) <= room.space)
        return text.size();
    qsizetype n = line.isValid() ? line.xToCursor(room.space, QTextLine::CursorBetweenCharacters) : 0;
    n = std::clamp<qsizetype>(n, 0, text.size() - 1);
    const auto startFits = [&](qsizetype k) { return fits(text.left(k), room); };
    while (n > 0 && !startFits(n))
        --n;
    while (n + 1 < text.size() && startFits(n + 1))
        ++n;
    return n;
}

}  // namespace windows
