#pragma once

#include "Panorel/Public/Types/CodingError.h"
#include "ZorvelKitCore/StrictJson.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace Panorel::Json {

// Typed reads of one key of a JSON object with the errors of a keyed decoder.
// Required reads fail on a missing key (key not found), null (value not found) and a
// wrong kind (type mismatch); optional reads treat missing and null as absent.
// Each read stores the first error it meets in `error` and leaves later reads inert,
// so a decoder can read all its keys and check once.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object) : m_object(object) {}

    QString requiredString(const QString &key);
    std::optional<QString> optionalString(const QString &key);
    double requiredDouble(const QString &key);
    std::optional<bool> optionalBool(const QString &key);
    std::optional<qint64> optionalInteger(const QString &key);
    QJsonObject requiredObject(const QString &key);
    QJsonArray requiredArray(const QString &key);
    std::optional<QJsonArray> optionalArray(const QString &key);
    QUuid requiredUuid(const QString &key);
    std::optional<QUrl> optionalUrl(const QString &key);
    std::optional<QByteArray> optionalBase64(const QString &key);

    // Records an error found by the caller (for nested values).
    void fail(const CodingError &error);

    bool failed() const { return m_error.has_value(); }
    const CodingError &error() const { return *m_error; }

private:
    // The present, non-null value of a key; records key-not-found or value-not-found for required keys.
    std::optional<QJsonValue> present(const QString &key, bool required);

    QJsonObject m_object;
    std::optional<CodingError> m_error;
};

// The names under which a type mismatch names the expected kind of value.
template <typename T>
QString typeName()
{
    return QString::fromLatin1(Zorvel::StrictJson::typeName<T>());
}
QString dictionaryTypeName();
QString arrayTypeName();

// A URL read from its absolute text; none for text that names no URL.
std::optional<QUrl> urlFromText(const QString &text);

// The absolute text of a URL as written into JSON.
QString urlText(const QUrl &url);

// A number that JSON can carry; non-finite numbers are refused when writing.
bool isFinite(double value);

} // namespace Panorel::Json
