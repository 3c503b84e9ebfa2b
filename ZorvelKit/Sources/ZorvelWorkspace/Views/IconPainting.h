#pragma once

#include "ZorvelWorkspace/Plugins/Icon/DisplayIcon.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// Draws a DisplayIcon centred in a frame, the one way row labels and section
// headers draw theirs: an emoji as text in the given font, a symbol tinted in
// the given colour at `symbolSize` pixels, an image stretched to fill the frame.
namespace Zorvel::IconPainting {

void paint(QPainter *painter, const DisplayIcon &icon, const QRect &frame, const QFont &emojiFont, int symbolSize,
           const QColor &symbolColour);

} // namespace Zorvel::IconPainting
