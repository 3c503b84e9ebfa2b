#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>

// What every strict JSON decoder of the system shares: the kinds of a JSON value
// (whether it arrives as a QJsonValue or as a QVariant tree), the names under which
// errors name the requested scalar types, the texts of their errors, and the exact
// numeric conversions. The decoders on top (keyed readers, coding-path decoders)
// differ only in how they walk a record and where they report the error.
namespace Zorvel::StrictJson {

enum class Kind { Null, Boolean, Number, Text, Array, Dictionary, Other };

// A QVariant's kind: any integer or floating type is a number, a string list an
// array, a hash a dictionary; an invalid variant is null.
Kind kindOf(const QVariant &value);
Kind kindOf(const QJsonValue &value);
bool isFloatingPoint(const QVariant &value);

// The name of a requested scalar type in error texts. `long long` is the machine
// word ("Int"); the fixed-width aliases name the sized types ("Int64" is `long`).
template <typename T>
constexpr const char *typeName()
{
    if constexpr (std::same_as<T, bool>) return "Bool";
    else if constexpr (std::same_as<T, QString>) return "String";
    else if constexpr (std::same_as<T, double>) return "Double";
    else if constexpr (std::same_as<T, float>) return "Float";
    else if constexpr (std::same_as<T, long long>) return "Int";
    else if constexpr (std::same_as<T, long>) return "Int64";
    else if constexpr (std::same_as<T, int>) return "Int32";
    else if constexpr (std::same_as<T, short>) return "Int16";
    else if constexpr (std::same_as<T, signed char>) return "Int8";
    else if constexpr (std::same_as<T, unsigned long long>) return "UInt";
    else if constexpr (std::same_as<T, unsigned long>) return "UInt64";
    else if constexpr (std::same_as<T, unsigned int>) return "UInt32";
    else if constexpr (std::same_as<T, unsigned short>) return "UInt16";
    else if constexpr (std::same_as<T, unsigned char>) return "UInt8";
}
inline constexpr const char *dictionaryTypeName = "Dictionary";
inline constexpr const char *arrayTypeName = "Array";

// The name under which a type mismatch reports the value it found: "null" for a
// null, else the run-time type of the value ("QString", "double", "QVariantMap"…).
QString runtimeTypeName(const QVariant &value);
QString runtimeTypeName(const QJsonValue &value);

// The descriptions of the three failures every decoder reports.
QString keyNotFoundText(const QString &key);                           // No value for key 'key'
QString valueNotFoundText(const QString &key);                         // Value for key 'key' is null
QString typeMismatchText(const QString &expected, const QString &found); // Expected X, got Y

// A finite whole number within T's range, or nothing.
template <std::integral T>
std::optional<T> wholeNumber(double number)
{
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    // Powers of two are exact in a double: [min, 2^digits) is T's range.
    const double lower = std::is_signed_v<T> ? -std::ldexp(1.0, std::numeric_limits<T>::digits) : 0.0;
    const double upperExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (number < lower || number >= upperExclusive)
        return std::nullopt;
    return static_cast<T>(number);
}

} // namespace Zorvel::StrictJson
