#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>

namespace Markloom {

// Strict JSON for what native code sends to the page: texts, numbers, Booleans,
// null, lists and maps of these. Non-finite numbers and any other kind of value make
// the whole value unserialisable (rather than silently turning into null), so callers
// can send nothing instead of something wrong.
namespace JsonText {

std::optional<QJsonValue> toJson(const QVariant &value);

// Compact JSON text of a value, or nothing when it cannot be serialised.
std::optional<QString> serialize(const QVariant &value);

} // namespace JsonText

} // namespace Markloom
