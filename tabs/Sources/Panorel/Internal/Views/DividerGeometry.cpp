/*
 * Pure arithmetic for a divider handle; during a drag, axisDelta turns the pointer's movement into
 * a distance and dragRatio turns that distance into a clamped ratio.
 */
#include "Panorel/Internal/Views/DividerGeometry.h"

#include "Panorel/Internal/Models/SplitNode.h"

namespace Panorel::DividerGeometry {

QRectF hitRect(const QRectF &seam, SplitOrientation orientation, qreal inset)
{
    // A seam 1 wide at x 100 with an inset of 5 becomes x 95 to 106.
    return orientation == SplitOrientation::Horizontal ? seam.adjusted(-inset, 0, inset, 0)
                                                       : seam.adjusted(0, -inset, 0, inset);
}

QRectF lineRect(const QSizeF &bounds, SplitOrientation orientation, qreal thickness)
{
    if (orientation == SplitOrientation::Vertical)
        return QRectF(0, (bounds.height() - thickness) * 0.5, bounds.width(), thickness);
    return QRectF((bounds.width() - thickness) * 0.5, 0, thickness, bounds.height());
}

qreal axisDelta(const QPointF &start, const QPointF &now, SplitOrientation orientation)
{
    return orientation == SplitOrientation::Horizontal ? now.x() - start.x() : now.y() - start.y();
}

std::optional<qreal> dragRatio(qreal startRatio, qreal delta, qreal available, qreal requestedMinimum)
{
    if (available <= 0)
        return std::nullopt;
    // From 0.5, a delta of 40 in 400 available asks for 0.6 before the clamp.
    return DividerClamp::clampedRatio(startRatio + delta / available, requestedMinimum, available);
}

} // namespace Panorel::DividerGeometry
