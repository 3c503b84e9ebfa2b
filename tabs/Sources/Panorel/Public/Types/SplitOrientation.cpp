/*
 * Converts a split orientation to and from its raw text, which is also its bare JSON string.
 * Reading checks the JSON kind and then matches the text, with a separate error for each step: the
 * number 3 gives a type mismatch, "Horizontal" gives corrupted data.
 */
#include "Panorel/Public/Types/SplitOrientation.h"

#include "Panorel/Public/Types/JsonFields.h"

namespace Panorel {

QString rawValue(SplitOrientation orientation)
{
    // Whatever is not Horizontal is written as vertical, so a third orientation would need its own
    // branch here.
    return orientation == SplitOrientation::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
}

std::optional<SplitOrientation> splitOrientationFromRawValue(const QString &text)
{
    if (text == QLatin1String("horizontal"))
        return SplitOrientation::Horizontal;
    if (text == QLatin1String("vertical"))
        return SplitOrientation::Vertical;
    return std::nullopt;
}

QJsonValue toJson(SplitOrientation orientation)
{
    return rawValue(orientation);
}

CodingResult<SplitOrientation> splitOrientationFromJson(const QJsonValue &value)
{
    if (!value.isString())
        return CodingError::typeMismatch(QString(), Json::typeName<QString>(), value);
    const auto orientation = splitOrientationFromRawValue(value.toString());
    if (!orientation)
        return CodingError::dataCorrupted(
            QString(),
            QStringLiteral("Cannot initialize SplitOrientation from invalid String value %1").arg(value.toString()));
    return *orientation;
}

} // namespace Panorel
