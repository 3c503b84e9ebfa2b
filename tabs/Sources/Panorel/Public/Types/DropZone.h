#pragma once

#include "Panorel/Public/Types/SplitOrientation.h"

#include <QList>
#include <QMimeData>
#include <QPointF>
#include <QSizeF>
#include <QUrl>
#include <optional>

namespace Panorel {

// Where on a pane a dragged tab or file lands.
enum class DropZone { Center, Left, Right, Top, Bottom };

namespace DropZones {
// The orientation of the split a drop on that edge creates; none for the centre.
std::optional<SplitOrientation> orientation(DropZone zone);
// Whether the new pane goes before (left, above) the target pane.
bool insertsFirst(DropZone zone);
// The zone under a point in the pane's own coordinates. The edge bands are a quarter of
// the pane (at least 80 points); side zones win over top and bottom.
DropZone fromPaneCursor(const QPointF &point, const QSizeF &size, bool flipped);
} // namespace DropZones

// The local file URLs of dropped data, in order, at most one per dropped item;
// items that are no file URL are skipped.
QList<QUrl> loadFileURLs(const QMimeData &data);

} // namespace Panorel
