#pragma once

#include "Panorel/Public/Types/PixelRect.h"

#include <QRectF>

namespace Panorel {

// A pane's rectangle given as fractions of the container, scaled into the container frame.
inline PixelRect paneFrame(const QRectF &container, const QRectF &bounds)
{
    return PixelRect{container.x() + bounds.x() * container.width(), container.y() + bounds.y() * container.height(),
                     bounds.width() * container.width(), bounds.height() * container.height()};
}

} // namespace Panorel
