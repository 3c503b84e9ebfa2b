/*
 * Gives tab and pane identifiers their random UUIDs, their text and their keyed JSON form. Both
 * types share one key and one decoding helper, so an object written for one also reads as the
 * other; only the C++ type keeps them apart.
 */
#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/TabID.h"

#include "Panorel/Public/Types/JsonFields.h"
#include "Panorel/Public/Types/UUIDText.h"

namespace Panorel {

namespace {

const QString kIdKey = QStringLiteral("id");

CodingResult<QUuid> uuidFromKeyedObject(const QJsonValue &value)
{
    // The error carries an empty key because it concerns the whole value, not a field in it.
    if (!value.isObject())
        return CodingError::typeMismatch(QString(), Json::dictionaryTypeName(), value);
    Json::FieldReader reader(value.toObject());
    // A missing key, a null, a non-string or malformed text leaves an error in the reader, and the
    // null UUID returned then is discarded.
    const QUuid uuid = reader.requiredUuid(kIdKey);
    if (reader.failed())
        return reader.error();
    return uuid;
}

} // namespace

TabID::TabID() : m_id(QUuid::createUuid()) {}

QString TabID::text() const
{
    return uuidText(m_id);
}

QJsonObject TabID::toJson() const
{
    return QJsonObject{{kIdKey, text()}};
}

CodingResult<TabID> TabID::fromJson(const QJsonValue &value)
{
    const auto uuid = uuidFromKeyedObject(value);
    if (!uuid)
        return uuid.error();
    return TabID(uuid.value());
}

PaneID::PaneID() : m_id(QUuid::createUuid()) {}

QString PaneID::description() const
{
    return uuidText(m_id);
}

QJsonObject PaneID::toJson() const
{
    return QJsonObject{{kIdKey, description()}};
}

CodingResult<PaneID> PaneID::fromJson(const QJsonValue &value)
{
    const auto uuid = uuidFromKeyedObject(value);
    if (!uuid)
        return uuid.error();
    return PaneID(uuid.value());
}

} // namespace Panorel
