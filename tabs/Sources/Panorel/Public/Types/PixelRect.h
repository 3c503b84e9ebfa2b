#pragma once

#include "Panorel/Public/Types/CodingError.h"

#include <QJsonObject>

namespace Panorel {

// A rectangle in the coordinates in which the views report the container's frame.
struct PixelRect
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Writing refuses non-finite numbers, which JSON cannot carry.
    CodingResult<QJsonObject> toJson() const;
    static CodingResult<PixelRect> fromJson(const QJsonObject &object);

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

} // namespace Panorel
