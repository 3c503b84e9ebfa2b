/*
 * Turns a cursor position over a pane into a drop zone, and a zone into the split it asks for: an
 * orientation plus which side the new pane takes. The centre has no orientation, so callers must
 * handle the empty result. A separate filter keeps the local file URLs of dropped data.
 */
#include "Panorel/Public/Types/DropZone.h"

#include <algorithm>

namespace Panorel {

namespace DropZones {

std::optional<SplitOrientation> orientation(DropZone zone)
{
    switch (zone) {
    case DropZone::Left:
    case DropZone::Right:
        return SplitOrientation::Horizontal;
    case DropZone::Top:
    case DropZone::Bottom:
        return SplitOrientation::Vertical;
    case DropZone::Center:
        break;
    }
    return std::nullopt;
}

bool insertsFirst(DropZone zone)
{
    return zone == DropZone::Left || zone == DropZone::Top;
}

DropZone fromPaneCursor(const QPointF &point, const QSizeF &size, bool flipped)
{
    const qreal x = point.x();
    const qreal y = point.y();
    const qreal w = size.width();
    const qreal h = size.height();
    // A pane 200 wide gets a band of 80, not 50, leaving 80 to 120 as the middle. Below 160 the
    // two bands overlap and the left test, made first, wins.
    const qreal horizontalBand = std::max(w * 0.25, 80.0);
    const qreal verticalBand = std::max(h * 0.25, 80.0);
    if (x < horizontalBand)
        return DropZone::Left;
    if (x > w - horizontalBand)
        return DropZone::Right;
    // Flipped means y grows downwards from the top edge; otherwise y counts up from the bottom, so
    // the same distances swap their zones.
    if (flipped) {
        if (y < verticalBand)
            return DropZone::Top;
        if (h - y < verticalBand)
            return DropZone::Bottom;
    } else {
        if (h - y < verticalBand)
            return DropZone::Top;
        if (y < verticalBand)
            return DropZone::Bottom;
    }
    return DropZone::Center;
}

} // namespace DropZones

QList<QUrl> loadFileURLs(const QMimeData &data)
{
    QList<QUrl> urls;
    for (const QUrl &url : data.urls()) {
        if (url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

} // namespace Panorel
