#pragma once

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// Draws a DisplayIcon centred in a frame, the one way row labels and section
// headers draw theirs: an emoji as text in the given font (in its colour
// form), a symbol tinted in the given colour at `symbolSize` pixels, an image
// stretched to fill the frame.
namespace Zorvel::IconPainting {

// The font to draw emoji in: the base font at the given size, preferring the
// colour emoji font, so characters that also have a plain text form still
// come out as colour emoji.
QFont emojiFont(const QFont &base, qreal pointSize);

void paint(QPainter *painter, const DisplayIcon &icon, const QRect &frame, const QFont &textFont, int symbolSize,
           const QColor &symbolColour);

} // namespace Zorvel::IconPainting
