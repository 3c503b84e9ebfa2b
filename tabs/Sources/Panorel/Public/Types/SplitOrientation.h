#pragma once

#include "Panorel/Public/Types/CodingError.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace Panorel {

// horizontal: the two children side by side, first on the left;
// vertical: stacked, first on top.
enum class SplitOrientation { Horizontal, Vertical };

// The raw texts "horizontal" and "vertical".
QString rawValue(SplitOrientation orientation);
// Exact, case-sensitive; any other text gives none.
std::optional<SplitOrientation> splitOrientationFromRawValue(const QString &text);

// The encoded form is the raw text alone.
QJsonValue toJson(SplitOrientation orientation);
CodingResult<SplitOrientation> splitOrientationFromJson(const QJsonValue &value);

} // namespace Panorel
