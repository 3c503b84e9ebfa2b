#pragma once

#include "Panorel/Public/Types/SplitOrientation.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace Panorel {

// The arithmetic of a divider handle: where it can be grabbed, where its line is drawn and
// which ratio a drag asks for. A horizontal split has its children side by side, so its
// line is vertical and it is dragged along x.
namespace DividerGeometry {

// The margin by which the grab area reaches beyond the line on each side across it.
constexpr qreal hitInset = 5;

// The seam grown by the inset across the line only.
QRectF hitRect(const QRectF &seam, SplitOrientation orientation, qreal inset = hitInset);
// The line, `thickness` wide and centred across, spanning the whole handle along it.
QRectF lineRect(const QSizeF &bounds, SplitOrientation orientation, qreal thickness);
// The distance the pointer moved along the split's axis (y grows downward).
qreal axisDelta(const QPointF &start, const QPointF &now, SplitOrientation orientation);
// The ratio of a drag step: measured from the drag's start, so clamping never accumulates
// error; none when the split has no room (nothing changes then).
std::optional<qreal> dragRatio(qreal startRatio, qreal delta, qreal available, qreal requestedMinimum);

} // namespace DividerGeometry

} // namespace Panorel
