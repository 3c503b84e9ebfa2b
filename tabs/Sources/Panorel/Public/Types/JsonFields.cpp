/*
 * Reads single keys of a JSON object into typed values and converts URLs and numbers for JSON. The
 * typed reads go through present(), which deals with missing and null keys, and then check the
 * JSON kind; UUID, URL and Base64 reads build on the string reads and parse the text. All reads
 * share one stored error: once it is set they return empty or zero placeholders, so results count
 * only after failed() has been checked.
 */
#include "Panorel/Public/Types/JsonFields.h"

#include "Panorel/Public/Types/UUIDText.h"
#include "ZorvelKitCore/StrictJson.h"

#include <cmath>

namespace Panorel::Json {

namespace StrictJson = Zorvel::StrictJson;

namespace {

// Integers beyond 2^53 may have been rounded on their way through a double.
constexpr qint64 largestExactInteger = qint64(1) << 53;

} // namespace

// An empty result has three causes: an error already held, an absent key or a null. Testing the
// held error first keeps the earliest failure from being overwritten by the direct assignments
// below.
std::optional<QJsonValue> FieldReader::present(const QString &key, bool required)
{
    if (m_error)
        return std::nullopt;
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        if (required)
            m_error = CodingError::keyNotFound(key);
        return std::nullopt;
    }
    if (it->isNull() || it->isUndefined()) {
        if (required)
            m_error = CodingError::valueNotFound(key);
        return std::nullopt;
    }
    return *it;
}

void FieldReader::fail(const CodingError &error)
{
    // The earliest error wins, so callers may report follow-up failures without hiding the cause.
    if (!m_error)
        m_error = error;
}

QString FieldReader::requiredString(const QString &key)
{
    const auto value = present(key, true);
    if (!value)
        return {};
    if (!value->isString()) {
        fail(CodingError::typeMismatch(key, typeName<QString>(), *value));
        return {};
    }
    return value->toString();
}

std::optional<QString> FieldReader::optionalString(const QString &key)
{
    const auto value = present(key, false);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        fail(CodingError::typeMismatch(key, typeName<QString>(), *value));
        return std::nullopt;
    }
    return value->toString();
}

double FieldReader::requiredDouble(const QString &key)
{
    const auto value = present(key, true);
    if (!value)
        return 0;
    // Qt counts every JSON number as a double, so 1 is accepted and reads as 1.0.
    if (!value->isDouble()) {
        fail(CodingError::typeMismatch(key, typeName<double>(), *value));
        return 0;
    }
    return value->toDouble();
}

std::optional<bool> FieldReader::optionalBool(const QString &key)
{
    const auto value = present(key, false);
    if (!value)
        return std::nullopt;
    if (!value->isBool()) {
        fail(CodingError::typeMismatch(key, typeName<bool>(), *value));
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<qint64> FieldReader::optionalInteger(const QString &key)
{
    const auto value = present(key, false);
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number =
        value->isDouble() ? StrictJson::wholeNumber<qint64>(value->toDouble()) : std::nullopt;
    // The limits themselves pass, but 2^53 + 2 is refused although a qint64 could hold it. A value
    // that is no number ends here too, as a type mismatch.
    if (!number || *number > largestExactInteger || *number < -largestExactInteger) {
        fail(CodingError::typeMismatch(key, typeName<long long>(), *value));
        return std::nullopt;
    }
    return *number;
}

QJsonObject FieldReader::requiredObject(const QString &key)
{
    const auto value = present(key, true);
    if (!value)
        return {};
    if (!value->isObject()) {
        fail(CodingError::typeMismatch(key, dictionaryTypeName(), *value));
        return {};
    }
    return value->toObject();
}

QJsonArray FieldReader::requiredArray(const QString &key)
{
    const auto value = present(key, true);
    if (!value)
        return {};
    // Only the array itself is checked; judging its elements is left to the caller, which reports
    // bad ones through fail().
    if (!value->isArray()) {
        fail(CodingError::typeMismatch(key, arrayTypeName(), *value));
        return {};
    }
    return value->toArray();
}

std::optional<QJsonArray> FieldReader::optionalArray(const QString &key)
{
    const auto value = present(key, false);
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        fail(CodingError::typeMismatch(key, arrayTypeName(), *value));
        return std::nullopt;
    }
    return value->toArray();
}

QUuid FieldReader::requiredUuid(const QString &key)
{
    const QString text = requiredString(key);
    // An empty string is both the placeholder of a failed read and a possible stored text, so the
    // reader's state decides, not the text.
    if (failed())
        return {};
    const auto uuid = parseUUIDText(text);
    if (!uuid) {
        fail(CodingError::dataCorrupted(key, QStringLiteral("Attempted to decode UUID from invalid UUID string.")));
        return {};
    }
    return *uuid;
}

std::optional<QUrl> FieldReader::optionalUrl(const QString &key)
{
    const auto text = optionalString(key);
    if (!text)
        return std::nullopt;
    // Text that is present but empty or malformed is an error here; only a missing or null key
    // means no URL.
    const auto url = urlFromText(*text);
    if (!url)
        fail(CodingError::dataCorrupted(key, QStringLiteral("Invalid URL string.")));
    return url;
}

std::optional<QByteArray> FieldReader::optionalBase64(const QString &key)
{
    const auto text = optionalString(key);
    if (!text)
        return std::nullopt;
    // Qt's decoder also takes text without its padding, which the length test refuses: "TQ=="
    // decodes to "M", while "TQ" fails. Empty text passes and gives empty data, distinct from an
    // absent key.
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text->size() % 4 != 0) {
        fail(CodingError::dataCorrupted(key, QStringLiteral("Encountered Data is not valid Base64.")));
        return std::nullopt;
    }
    return *decoded;
}

QString dictionaryTypeName()
{
    return QString::fromLatin1(StrictJson::dictionaryTypeName);
}

QString arrayTypeName()
{
    return QString::fromLatin1(StrictJson::arrayTypeName);
}

std::optional<QUrl> urlFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text, such as a percent sign without two hex digits, which the
    // default tolerant mode would repair silently.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString urlText(const QUrl &url)
{
    // Full encoding percent-encodes spaces and non-ASCII characters, so the text can be read again
    // by the strict parse in urlFromText.
    return url.toString(QUrl::FullyEncoded);
}

bool isFinite(double value)
{
    return std::isfinite(value);
}

} // namespace Panorel::Json
