#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace Panorel {

// The one text form of every identifier of the engine: 36 characters,
// upper-case hexadecimal in groups of 8-4-4-4-12, no braces.
QString uuidText(const QUuid &uuid);

// Strict reading of that form: exactly 36 characters with hyphens at the group
// boundaries and hexadecimal digits elsewhere (either letter case); anything else is refused.
std::optional<QUuid> parseUUIDText(const QString &text);

} // namespace Panorel
