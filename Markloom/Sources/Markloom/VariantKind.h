#pragma once

#include <QVariant>

namespace Markloom {

// The kind of a dynamic value as the page and the user-defaults store hand them over:
// null, Boolean, number (any integer or floating type), text, list or map.
enum class VariantKind { Null, Boolean, Number, Text, Array, Dictionary, Other };

inline VariantKind variantKind(const QVariant &value)
{
    if (!value.isValid())
        return VariantKind::Null;
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return VariantKind::Null;
    case QMetaType::Bool:
        return VariantKind::Boolean;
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
        return VariantKind::Number;
    case QMetaType::QString:
        return VariantKind::Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return VariantKind::Array;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return VariantKind::Dictionary;
    default:
        return VariantKind::Other;
    }
}

inline bool isFloatingPoint(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

} // namespace Markloom
