#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

namespace Platform::JsonNumbers {

// A JSON number read as a 64-bit count (milliseconds, bytes): its integer part, or
// none when it is not finite or lies outside the range (a cast would be undefined).
inline std::optional<qint64> truncatedInteger(double number)
{
    // Powers of two are exact in a double: [-2^63, 2^63) is the range.
    if (!std::isfinite(number) || number < -0x1p63 || number >= 0x1p63)
        return std::nullopt;
    return qint64(number);
}

} // namespace Platform::JsonNumbers
