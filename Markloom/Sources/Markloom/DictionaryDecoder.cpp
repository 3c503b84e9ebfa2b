/*
 * Turns a QVariant tree into typed values and throws DecodingError at the first value that does
 * not fit. A Decoder pairs one value with its path; container() and unkeyedContainer() check its
 * kind and open it as a map or a list, whose members can be wrapped in further Decoders for nested
 * records. Scalars end in convertScalar. Keyed members can be read in any order, while an unkeyed
 * container walks forward through its own index, so its calls must follow the order of the list.
 */
#include "Markloom/DictionaryDecoder.h"

#include "Markloom/VariantKind.h"

#include <QMetaType>
#include <cmath>
#include <limits>

namespace Markloom {

namespace {

using Kind = VariantKind;

Kind kindOf(const QVariant &value)
{
    return variantKind(value);
}

// Tells exactInteger which values to read through toULongLong(), since the upper half of the
// unsigned 64-bit range does not fit a qlonglong.
bool isUnsignedInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The shared failure exit of convertScalar. The error names the requested type, and its text also
// names the type actually stored.
template <typename T>
[[noreturn]] void mismatch(const QVariant &value, const CodingPath &path)
{
    const QString name = QString::fromLatin1(Zorvel::StrictJson::typeName<T>());
    throw DecodingError(DecodingError::Kind::TypeMismatch, name, path,
                        Zorvel::StrictJson::typeMismatchText(name, Zorvel::StrictJson::runtimeTypeName(value)));
}

// A whole number within T's range, or nothing. Booleans count as 0 and 1.
template <std::integral T>
std::optional<T> exactInteger(const QVariant &value)
{
    const Kind kind = kindOf(value);
    if (kind == Kind::Boolean)
        return static_cast<T>(value.toBool() ? 1 : 0);
    if (kind != Kind::Number)
        return std::nullopt;
    if (isFloatingPoint(value))
        return Zorvel::StrictJson::wholeNumber<T>(value.toDouble());
    if (isUnsignedInteger(value)) {
        const qulonglong number = value.toULongLong();
        // For T = signed char, a stored 200 exceeds 127 and yields nothing instead of wrapping to
        // -56.
        if (number > static_cast<qulonglong>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(number);
    }
    const qlonglong number = value.toLongLong();
    // Must precede the unsigned range check below: -1 cast to qulonglong becomes the largest
    // 64-bit value, which would pass that check for a 64-bit T.
    if (number < 0 && !std::is_signed_v<T>)
        return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (number < static_cast<qlonglong>(std::numeric_limits<T>::min())
            || number > static_cast<qlonglong>(std::numeric_limits<T>::max()))
            return std::nullopt;
    } else {
        if (static_cast<qulonglong>(number) > static_cast<qulonglong>(std::numeric_limits<T>::max()))
            return std::nullopt;
    }
    return static_cast<T>(number);
}

} // namespace

// m_what is built from the member m_description, as the parameter has been moved from by then;
// this relies on m_description being declared before m_what. Keeping the bytes in the exception
// keeps the pointer from what() valid as long as the exception lives.
DecodingError::DecodingError(Kind kind, QString concerns, CodingPath codingPath, QString description)
    : m_kind(kind)
    , m_concerns(std::move(concerns))
    , m_codingPath(std::move(codingPath))
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

// A member "items", index 2 and member "name" give "items.2.name"; an error at the top value gives
// an empty text.
QString DecodingError::pathText() const
{
    QStringList parts;
    for (const CodingKey &key : m_codingPath)
        parts.append(key.stringValue);
    return parts.join(QLatin1Char('.'));
}

namespace DecoderDetail {

bool isNull(const QVariant &value)
{
    return kindOf(value) == Kind::Null;
}

// Extends a copy, so a container's own path stays the same for each member read from it.
CodingPath appending(const CodingPath &path, const CodingKey &key)
{
    CodingPath result = path;
    result.append(key);
    return result;
}

// Each branch returns only on a fit; everything else drops through to the mismatch at the end. A
// null fits no branch, so optional values have to be tested for null before they get here.
template <DecoderScalar T>
T convertScalar(const QVariant &value, const CodingPath &path)
{
    const Kind kind = kindOf(value);
    if constexpr (std::same_as<T, QString>) {
        if (kind == Kind::Text)
            return value.toString();
    } else if constexpr (std::same_as<T, bool>) {
        if (kind == Kind::Boolean)
            return value.toBool();
        // The numbers 0 and 1 also pass as Booleans; 2 or 0.5 is a mismatch.
        if (kind == Kind::Number) {
            const double number = value.toDouble();
            if (number == 0.0)
                return false;
            if (number == 1.0)
                return true;
        }
    } else if constexpr (std::same_as<T, double>) {
        if (kind == Kind::Number || kind == Kind::Boolean)
            return value.toDouble();
    } else if constexpr (std::same_as<T, float>) {
        // Numbers single precision cannot hold exactly become the nearest float.
        if (kind == Kind::Number || kind == Kind::Boolean)
            return static_cast<float>(value.toDouble());
    } else {
        if (const std::optional<T> number = exactInteger<T>(value))
            return *number;
    }
    mismatch<T>(value, path);
}

// The template body is visible only in this source file, so each type that DecoderScalar admits
// needs an instantiation here. A type added to the concept but not to this list fails at link
// time.
#define MARKLOOM_SCALAR(T) template T convertScalar<T>(const QVariant &, const CodingPath &);
MARKLOOM_SCALAR(bool)
MARKLOOM_SCALAR(QString)
MARKLOOM_SCALAR(double)
MARKLOOM_SCALAR(float)
MARKLOOM_SCALAR(signed char)
MARKLOOM_SCALAR(short)
MARKLOOM_SCALAR(int)
MARKLOOM_SCALAR(long)
MARKLOOM_SCALAR(long long)
MARKLOOM_SCALAR(unsigned char)
MARKLOOM_SCALAR(unsigned short)
MARKLOOM_SCALAR(unsigned int)
MARKLOOM_SCALAR(unsigned long)
MARKLOOM_SCALAR(unsigned long long)
#undef MARKLOOM_SCALAR

} // namespace DecoderDetail

// ---- Decoder ----

Decoder::Decoder(QVariant value, CodingPath codingPath)
    : m_value(std::move(value))
    , m_codingPath(std::move(codingPath))
{
}

KeyedContainer Decoder::container() const
{
    // Checked before toMap(), which gives an empty map for a value it cannot convert; a wrong kind
    // would then surface as a missing key.
    if (kindOf(m_value) != Kind::Dictionary)
        throw DecodingError(DecodingError::Kind::TypeMismatch, QString::fromLatin1(Zorvel::StrictJson::dictionaryTypeName), m_codingPath,
                            Zorvel::StrictJson::typeMismatchText(QStringLiteral("dictionary"), Zorvel::StrictJson::runtimeTypeName(m_value)));
    return KeyedContainer(m_codingPath, m_value.toMap());
}

UnkeyedContainer Decoder::unkeyedContainer() const
{
    // Without this check a value that is not a list could pass as an empty one, because toList()
    // does not report failure.
    if (kindOf(m_value) != Kind::Array)
        throw DecodingError(DecodingError::Kind::TypeMismatch, QString::fromLatin1(Zorvel::StrictJson::arrayTypeName), m_codingPath,
                            Zorvel::StrictJson::typeMismatchText(QStringLiteral("array"), Zorvel::StrictJson::runtimeTypeName(m_value)));
    return UnkeyedContainer(m_codingPath, m_value.toList());
}

// Keeps a reference to the decoder, which decode() uses for non-scalar types, so the decoder must
// outlive this container.
SingleValueContainer::SingleValueContainer(const Decoder &decoder)
    : m_decoder(decoder)
    , m_value(decoder.value())
    , m_codingPath(decoder.codingPath())
{
}

// ---- KeyedContainer ----

KeyedContainer::KeyedContainer(CodingPath codingPath, QVariantMap dict)
    : m_codingPath(std::move(codingPath))
    , m_dict(std::move(dict))
{
}

QStringList KeyedContainer::allKeys(const QStringList &known) const
{
    QStringList keys;
    for (auto it = m_dict.constBegin(); it != m_dict.constEnd(); ++it) {
        if (known.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

bool KeyedContainer::decodeNil(const QString &key) const
{
    const auto found = m_dict.constFind(key);
    return found == m_dict.constEnd() || DecoderDetail::isNull(*found);
}

CodingPath KeyedContainer::pathWith(const QString &key) const
{
    return DecoderDetail::appending(m_codingPath, CodingKey::member(key));
}

// The one gate for reading a required member. Null raises here, before the requested type is
// looked at, so decode<std::optional<T>>(key) still throws on null; decodeIfPresent is the call
// for members that may be absent.
QVariant KeyedContainer::lookup(const QString &key) const
{
    const auto found = m_dict.constFind(key);
    // A missing key is reported at the container's path, with the key in concerns(); a null member
    // is reported at the path including the key.
    if (found == m_dict.constEnd())
        throw DecodingError(DecodingError::Kind::KeyNotFound, key, m_codingPath,
                            Zorvel::StrictJson::keyNotFoundText(key));
    if (DecoderDetail::isNull(*found))
        throw DecodingError(DecodingError::Kind::ValueNotFound, QStringLiteral("Any"), pathWith(key),
                            Zorvel::StrictJson::valueNotFoundText(key));
    return *found;
}

// Passing the extended path on lets errors inside the nested map report their full route from the
// top value.
KeyedContainer KeyedContainer::nestedContainer(const QString &key) const
{
    return Decoder(lookup(key), pathWith(key)).container();
}

UnkeyedContainer KeyedContainer::nestedUnkeyedContainer(const QString &key) const
{
    return Decoder(lookup(key), pathWith(key)).unkeyedContainer();
}

Decoder KeyedContainer::superDecoder(const QString &key) const
{
    return Decoder(lookup(key), pathWith(key));
}

Decoder KeyedContainer::superDecoder() const
{
    return Decoder(QVariant(m_dict), m_codingPath);
}

// ---- UnkeyedContainer ----

UnkeyedContainer::UnkeyedContainer(CodingPath codingPath, QVariantList array)
    : m_codingPath(std::move(codingPath))
    , m_array(std::move(array))
{
}

// True can mean either a consumed null or the end, so a loop driven by this call alone would never
// finish; test isAtEnd() as well. Consuming the null lets decodeIfPresent return nothing and leave
// the next call at the following element.
bool UnkeyedContainer::decodeNil()
{
    if (isAtEnd())
        return true;
    if (DecoderDetail::isNull(m_array.at(m_currentIndex))) {
        ++m_currentIndex;
        return true;
    }
    return false;
}

// Unlike the keyed lookup, this hands nulls on, which is what lets a list of optionals hold them.
std::pair<QVariant, CodingPath> UnkeyedContainer::advance()
{
    if (isAtEnd())
        throw DecodingError(DecodingError::Kind::ValueNotFound, QStringLiteral("Any"),
                            DecoderDetail::appending(m_codingPath, CodingKey::index(m_currentIndex)),
                            QStringLiteral("Unkeyed container is at end"));
    // The index moves before the caller converts the element, so a failed conversion still
    // consumes it. With [1, "a", 3], the second decode<int>() throws at path "1" and a further
    // call returns 3.
    const qsizetype index = m_currentIndex++;
    return {m_array.at(index), DecoderDetail::appending(m_codingPath, CodingKey::index(index))};
}

KeyedContainer UnkeyedContainer::nestedContainer()
{
    const auto [element, path] = advance();
    return Decoder(element, path).container();
}

UnkeyedContainer UnkeyedContainer::nestedUnkeyedContainer()
{
    const auto [element, path] = advance();
    return Decoder(element, path).unkeyedContainer();
}

// Consumes one element even if the returned Decoder is never read.
Decoder UnkeyedContainer::superDecoder()
{
    const auto [element, path] = advance();
    return Decoder(element, path);
}

} // namespace Markloom
