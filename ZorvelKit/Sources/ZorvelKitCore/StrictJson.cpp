/*
 * Sorts JSON values into kinds and builds the shared error texts, for QVariant trees and
 * QJsonValues alike. A QJsonValue's type name is taken from its QVariant form, so both sources go
 * through one naming rule.
 */
#include "ZorvelKitCore/StrictJson.h"

namespace Zorvel::StrictJson {

Kind kindOf(const QVariant &value)
{
    if (!value.isValid())
        return Kind::Null;
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return Kind::Null;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Number;
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::Array;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Kind::Dictionary;
    // A date or a byte array ends here, for example.
    default:
        return Kind::Other;
    }
}

Kind kindOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    // A lookup of a missing key gives Undefined, so the kind alone cannot tell it from a null.
    case QJsonValue::Undefined:
        return Kind::Null;
    case QJsonValue::Bool:
        return Kind::Boolean;
    case QJsonValue::Double:
        return Kind::Number;
    case QJsonValue::String:
        return Kind::Text;
    case QJsonValue::Array:
        return Kind::Array;
    case QJsonValue::Object:
        return Kind::Dictionary;
    }
    return Kind::Other;
}

QString runtimeTypeName(const QVariant &value)
{
    // Both an invalid variant and a nullptr one are reported as null.
    if (kindOf(value) == Kind::Null)
        return QStringLiteral("null");
    return QString::fromLatin1(value.metaType().name());
}

QString runtimeTypeName(const QJsonValue &value)
{
    return runtimeTypeName(value.toVariant());
}

QString keyNotFoundText(const QString &key)
{
    return QStringLiteral("No value for key '%1'").arg(key);
}

QString valueNotFoundText(const QString &key)
{
    return QStringLiteral("Value for key '%1' is null").arg(key);
}

QString typeMismatchText(const QString &expected, const QString &found)
{
    // Both places are filled in one pass, so a "%2" inside `expected` stays as it is.
    return QStringLiteral("Expected %1, got %2").arg(expected, found);
}

bool isFloatingPoint(const QVariant &value)
{
    // An int 3 gives false and a double 3.0 gives true, though kindOf calls both numbers.
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

} // namespace Zorvel::StrictJson
