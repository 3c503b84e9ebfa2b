#pragma once

#include "Panorel/Public/Types/DropZone.h"

#include <QRectF>
#include <QSizeF>

namespace Panorel {

// The rectangle a pane's drop highlight covers for a zone: the whole pane or one half of it,
// 4 points in from the pane's edges; the halves meet at the middle.
namespace PaneDropHighlight {

constexpr qreal inset = 4;

QRectF rect(DropZone zone, const QSizeF &size);
// Where a highlight that was hidden starts before it moves to its zone.
inline QRectF wholePane(const QSizeF &size)
{
    return rect(DropZone::Center, size);
}

} // namespace PaneDropHighlight

} // namespace Panorel
