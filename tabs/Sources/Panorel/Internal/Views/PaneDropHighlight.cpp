/*
 * Works from the pane's size alone, in coordinates whose origin is the pane's top left corner.
 */
#include "Panorel/Internal/Views/PaneDropHighlight.h"

namespace Panorel::PaneDropHighlight {

QRectF rect(DropZone zone, const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    switch (zone) {
    case DropZone::Left:
        // In a pane 200 wide, Left covers x 4 to 100 and Right covers x 100 to 196.
        return QRectF(inset, inset, w / 2 - inset, h - 2 * inset);
    case DropZone::Right:
        return QRectF(w / 2, inset, w / 2 - inset, h - 2 * inset);
    case DropZone::Top:
        return QRectF(inset, inset, w - 2 * inset, h / 2 - inset);
    case DropZone::Bottom:
        return QRectF(inset, h / 2, w - 2 * inset, h / 2 - inset);
    case DropZone::Center:
        break;
    }
    return QRectF(inset, inset, w - 2 * inset, h - 2 * inset);
}

} // namespace Panorel::PaneDropHighlight
