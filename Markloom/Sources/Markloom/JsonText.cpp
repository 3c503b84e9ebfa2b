/*
 * Turns a QVariant tree into JSON values and then into compact text. toJson picks a conversion by
 * the variant's stored type and calls itself for the elements of lists and maps; serialize builds
 * on its result. Failure travels upward as an empty optional: one value that cannot be converted,
 * however deep, leaves the caller with nothing rather than a partial result.
 */
#include "Markloom/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace Markloom::JsonText {

std::optional<QJsonValue> toJson(const QVariant &value)
{
    if (!value.isValid())
        return QJsonValue(QJsonValue::Null);
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // The types of this group fit a signed 64-bit integer, so one conversion serves them all
        // without loss.
        return QJsonValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Above 9223372036854775807 the cast to qint64 would turn negative, so the number goes as
        // a double, which keeps only about 16 significant digits.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return QJsonValue(double(number));
        return QJsonValue(qint64(number));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::QStringList:
        return QJsonValue(QJsonArray::fromStringList(value.toStringList()));
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &element : value.toList()) {
            const std::optional<QJsonValue> json = toJson(element);
            if (!json)
                return std::nullopt;
            array.append(*json);
        }
        return QJsonValue(array);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const std::optional<QJsonValue> json = toJson(it.value());
            if (!json)
                return std::nullopt;
            object.insert(it.key(), *json);
        }
        return QJsonValue(object);
    }
    case QMetaType::QJsonValue:
        // Unwrapped to a plain variant and sent through the switch again, so an object inside
        // comes back by way of the map case and an undefined value ends as null.
        return toJson(value.value<QJsonValue>().toVariant());
    case QMetaType::QJsonObject:
        return QJsonValue(value.value<QJsonObject>());
    case QMetaType::QJsonArray:
        return QJsonValue(value.value<QJsonArray>());
    default:
        return std::nullopt;
    }
}

std::optional<QString> serialize(const QVariant &value)
{
    const std::optional<QJsonValue> json = toJson(value);
    if (!json)
        return std::nullopt;
    if (json->isObject())
        return QString::fromUtf8(QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact));
    if (json->isArray())
        return QString::fromUtf8(QJsonDocument(json->toArray()).toJson(QJsonDocument::Compact));
    // A scalar at the top: wrap it in an array and take the element's text back out.
    const QByteArray text = QJsonDocument(QJsonArray{*json}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: 5 is written as [5], three bytes, of which the middle one is
    // kept.
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace Markloom::JsonText
