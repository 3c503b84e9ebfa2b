#pragma once

#include "ZorvelKitCore/UUIDText.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace Panorel {

// The one text form of every identifier of the engine: the system's UUID text
// (36 characters, upper-case hexadecimal in groups of 8-4-4-4-12, no braces).
inline QString uuidText(const QUuid &uuid)
{
    return Zorvel::UUIDText::format(uuid);
}

// Strict reading of that form; anything else is refused.
inline std::optional<QUuid> parseUUIDText(const QString &text)
{
    return Zorvel::UUIDText::parse(text);
}

} // namespace Panorel
