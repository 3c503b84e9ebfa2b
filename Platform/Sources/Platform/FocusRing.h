#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace Platform {

// The mark of the control that holds the keyboard focus, drawn by controls that paint
// themselves: 2 pixels wide, just inside the edge of the control's rounded shape, in
// the accent colour at 60 % opacity, so it shows on light and dark backgrounds alike.
namespace FocusRing {

QColor colour(const QPalette &palette);
void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &ring);
inline void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QPalette &palette)
{
    paint(painter, shape, cornerRadius, colour(palette));
}

} // namespace FocusRing

} // namespace Platform
