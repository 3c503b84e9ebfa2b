#pragma once

#include <QPalette>
#include <QPixmap>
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

// The same shadow drawn once into an image for a panel of `panelSize`, to be drawn at
// the panel's top-left plus `shadowOffset()` while the panel keeps its size.
QPixmap shadowPixmap(const QSize &panelSize, qreal devicePixelRatio);
QPoint shadowOffset();

} // namespace OverlayChrome

} // namespace Tessaryn
