/*
 * Takes the palette's accent colour, makes it translucent and strokes it along a control's rounded
 * outline.
 */
#include "Platform/FocusRing.h"

#include "Platform/SemanticColors.h"

#include <QPainter>
#include <QPainterPath>

namespace Platform::FocusRing {

QColor colour(const QPalette &palette)
{
    QColor ring = SemanticColors::accent(palette);
    ring.setAlphaF(0.6f);
    return ring;
}

void paint(QPainter &painter, const QRectF &shape, qreal cornerRadius, const QColor &ring)
{
    QPainterPath inner;
    // The 2-wide pen straddles its path, so insetting by 1 keeps the stroke inside the shape;
    // radius 6 becomes 5, and 0 stays 0.
    const qreal radius = qMax<qreal>(0, cornerRadius - 1);
    inner.addRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(inner, QPen(ring, 2));
    painter.restore();
}

} // namespace Platform::FocusRing
