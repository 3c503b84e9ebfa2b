#pragma once

#include "Markloom/VariantKind.h"
#include "Platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>
#include <optional>

namespace Markloom {

// How a setting's value type is read from and written to the user-defaults store,
// and how it is handed on as a plain value (to observers by key and to the page).
//
// Bool, QString, qint64 and double are built in. Any other type that provides
// `QJsonValue toJson() const` and `static std::optional<T> fromJson(const QJsonValue &)`
// is stored as JSON data with sorted object keys.
template <typename T>
struct SettingValue {
    static std::optional<T> read(const QString &key, const Platform::UserDefaults &defaults)
    {
        const QVariant stored = defaults.object(key);
        if (stored.metaType().id() != QMetaType::QByteArray)
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson("[" + stored.toByteArray() + "]", &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            return std::nullopt;
        return T::fromJson(document.array().at(0));
    }
    static void write(const T &value, const QString &key, Platform::UserDefaults &defaults)
    {
        const QJsonValue json = value.toJson();
        // QJsonObject keeps its keys sorted, so the stored text is canonical.
        QByteArray data = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
        defaults.set(key, data.mid(1, data.size() - 2));
    }
    static QVariant toVariant(const T &value) { return value.toJson().toVariant(); }
    static constexpr const char *typeName = "Codable";
};

namespace SettingValueDetail {
// A stored number (not a Boolean, text or data).
inline bool isNumber(const QVariant &value)
{
    return variantKind(value) == VariantKind::Number;
}
inline bool isFloating(const QVariant &value)
{
    return isFloatingPoint(value);
}
} // namespace SettingValueDetail

template <>
struct SettingValue<bool> {
    static std::optional<bool> read(const QString &key, const Platform::UserDefaults &defaults)
    {
        if (!defaults.object(key).isValid())
            return std::nullopt;
        return defaults.boolValue(key); // the store's own reading: numbers and texts too
    }
    static void write(bool value, const QString &key, Platform::UserDefaults &defaults) { defaults.set(key, value); }
    static QVariant toVariant(bool value) { return value; }
    static constexpr const char *typeName = "Bool";
};

template <>
struct SettingValue<QString> {
    static std::optional<QString> read(const QString &key, const Platform::UserDefaults &defaults)
    {
        const QVariant stored = defaults.object(key);
        if (stored.metaType().id() != QMetaType::QString)
            return std::nullopt;
        return stored.toString();
    }
    static void write(const QString &value, const QString &key, Platform::UserDefaults &defaults) { defaults.set(key, value); }
    static QVariant toVariant(const QString &value) { return value; }
    static constexpr const char *typeName = "String";
};

template <>
struct SettingValue<qint64> {
    // A number the integer type represents exactly; not a fraction, text or data.
    static std::optional<qint64> read(const QString &key, const Platform::UserDefaults &defaults)
    {
        const QVariant stored = defaults.object(key);
        if (!SettingValueDetail::isNumber(stored))
            return std::nullopt;
        if (SettingValueDetail::isFloating(stored)) {
            const double number = stored.toDouble();
            if (!std::isfinite(number) || std::trunc(number) != number || number < -0x1p63 || number >= 0x1p63)
                return std::nullopt;
            return qint64(number);
        }
        if (stored.metaType().id() == QMetaType::ULongLong || stored.metaType().id() == QMetaType::ULong) {
            if (stored.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return std::nullopt;
        }
        return stored.toLongLong();
    }
    static void write(qint64 value, const QString &key, Platform::UserDefaults &defaults) { defaults.set(key, value); }
    static QVariant toVariant(qint64 value) { return value; }
    static constexpr const char *typeName = "Int";
};

template <>
struct SettingValue<double> {
    // A number a double represents exactly.
    static std::optional<double> read(const QString &key, const Platform::UserDefaults &defaults)
    {
        const QVariant stored = defaults.object(key);
        if (!SettingValueDetail::isNumber(stored))
            return std::nullopt;
        if (!SettingValueDetail::isFloating(stored)) {
            const qint64 integer = stored.toLongLong();
            if (qint64(double(integer)) != integer)
                return std::nullopt;
        }
        return stored.toDouble();
    }
    static void write(double value, const QString &key, Platform::UserDefaults &defaults) { defaults.set(key, value); }
    static QVariant toVariant(double value) { return value; }
    static constexpr const char *typeName = "Double";
};

} // namespace Markloom
