#pragma once

#include "ZorvelKitCore/StrictJson.h"

#include <QJsonValue>
#include <QString>
#include <utility>
#include <variant>

namespace Panorel {

// Why reading (or writing) a keyed record failed, in the kinds a keyed coder reports.
struct CodingError
{
    enum class Kind {
        KeyNotFound,   // a required key is missing
        ValueNotFound, // null where a value is required
        TypeMismatch,  // a value of the wrong kind
        DataCorrupted, // a value of the right kind that cannot be read (bad UUID, URL, Base64, unknown case)
        InvalidValue,  // writing refused a value (a non-finite number)
    };
    Kind kind = Kind::DataCorrupted;
    QString key;         // the key (or coding path) the error concerns
    QString description; // a human-readable explanation

    static CodingError keyNotFound(const QString &key)
    {
        return {Kind::KeyNotFound, key, Zorvel::StrictJson::keyNotFoundText(key)};
    }
    static CodingError valueNotFound(const QString &key)
    {
        return {Kind::ValueNotFound, key, Zorvel::StrictJson::valueNotFoundText(key)};
    }
    // `found`: the value of the wrong kind.
    static CodingError typeMismatch(const QString &key, const QString &expected, const QJsonValue &found)
    {
        return {Kind::TypeMismatch, key,
                Zorvel::StrictJson::typeMismatchText(expected, Zorvel::StrictJson::runtimeTypeName(found))};
    }
    static CodingError dataCorrupted(const QString &key, const QString &description)
    {
        return {Kind::DataCorrupted, key, description};
    }
    static CodingError invalidValue(const QString &key, const QString &description)
    {
        return {Kind::InvalidValue, key, description};
    }
};

// A decoded (or encoded) value, or the error that prevented it. Failure is whole: no partial value.
template<typename T>
class CodingResult
{
public:
    CodingResult(T value) : m_state(std::move(value)) {}
    CodingResult(CodingError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<T>(m_state); }
    T &value() { return std::get<T>(m_state); }
    const CodingError &error() const { return std::get<CodingError>(m_state); }

private:
    std::variant<T, CodingError> m_state;
};

} // namespace Panorel
