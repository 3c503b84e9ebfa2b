#pragma once

#include <QRect>
#include <QRectF>
#include <cmath>

namespace Panorel {

// A layout rectangle on whole pixels, each edge rounded on its own so that neighbours that
// touch in the layout still touch on screen.
inline QRect snappedRect(const QRectF &rect)
{
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace Panorel
