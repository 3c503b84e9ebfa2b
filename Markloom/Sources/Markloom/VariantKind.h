#pragma once

#include "ZorvelKitCore/StrictJson.h"

#include <QVariant>

namespace Markloom {

// The kind of a dynamic value as the page and the user-defaults store hand them over:
// null, Boolean, number (any integer or floating type), text, list or map.
using VariantKind = Zorvel::StrictJson::Kind;

inline VariantKind variantKind(const QVariant &value)
{
    return Zorvel::StrictJson::kindOf(value);
}

using Zorvel::StrictJson::isFloatingPoint;

} // namespace Markloom
