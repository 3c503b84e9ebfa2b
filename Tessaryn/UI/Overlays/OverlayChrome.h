#pragma once

#include <QPalette>
#include <QRectF>

class QPainter;

namespace Tessaryn {

// The look of the floating panels over a window (palettes, link popover): a rounded
// rectangle of radius 12 filled with the control background, a 1-point border of the
// text colour at 12 % inside its edge, and a soft shadow below it.
namespace OverlayChrome {

constexpr qreal cornerRadius = 12;

void paint(QPainter *painter, const QRectF &rect, const QPalette &palette);
// Black at 20 %, blurred over 20 points, 8 points down; drawn behind `panelRect`.
void paintShadow(QPainter *painter, const QRectF &panelRect);

} // namespace OverlayChrome

} // namespace Tessaryn
