#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <concepts>
#include <exception>
#include <optional>
#include <type_traits>

namespace Markloom {

// Decodes typed records from the dynamic value trees the editor page sends (a
// QVariantMap of texts, numbers, Booleans, nulls, lists and maps), without
// coercion: a requested scalar is produced only when the stored value already is
// that value exactly. Every failure raises a DecodingError with a fixed description
// and the path of keys that leads to the failing value.
//
// A record reads itself through a static `decode(const Decoder &)`:
//
//     static EditorError decode(const Decoder &decoder)
//     {
//         const KeyedContainer container = decoder.container();
//         return EditorError{container.decode<QString>(u"message"_s)};
//     }

// One step of a coding path: a member name, or an array index (text form "0", "1"…).
struct CodingKey {
    QString stringValue;
    std::optional<qsizetype> intValue;

    static CodingKey member(const QString &name) { return CodingKey{name, std::nullopt}; }
    static CodingKey index(qsizetype index) { return CodingKey{QString::number(index), index}; }

    friend bool operator==(const CodingKey &, const CodingKey &) = default;
};
using CodingPath = QList<CodingKey>;

class DecodingError : public std::exception {
public:
    enum class Kind { TypeMismatch, KeyNotFound, ValueNotFound };

    DecodingError(Kind kind, QString concerns, CodingPath codingPath, QString description);

    Kind kind() const { return m_kind; }
    // For a type mismatch the requested type's name, for a missing key the key, for a
    // missing value "Any".
    const QString &concerns() const { return m_concerns; }
    const CodingPath &codingPath() const { return m_codingPath; }
    const QString &description() const { return m_description; }
    // The coding path as member names joined by "." (for messages and tests).
    QString pathText() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_concerns;
    CodingPath m_codingPath;
    QString m_description;
    QByteArray m_what;
};

// The scalar types the containers convert strictly. `long long` is the machine
// word ("Int"); the fixed-width aliases name the sized types ("Int64" is `long`).
template <typename T>
concept DecoderScalar =
    std::same_as<T, bool> || std::same_as<T, QString> || std::same_as<T, double>
    || std::same_as<T, float> || std::same_as<T, signed char> || std::same_as<T, short>
    || std::same_as<T, int> || std::same_as<T, long> || std::same_as<T, long long>
    || std::same_as<T, unsigned char> || std::same_as<T, unsigned short>
    || std::same_as<T, unsigned int> || std::same_as<T, unsigned long>
    || std::same_as<T, unsigned long long>;

namespace DecoderDetail {
// The strict conversion; raises a type mismatch at `path` when it does not apply.
template <DecoderScalar T>
T convertScalar(const QVariant &value, const CodingPath &path);
bool isNull(const QVariant &value);
CodingPath appending(const CodingPath &path, const CodingKey &key);
} // namespace DecoderDetail

class Decoder;
class KeyedContainer;
class UnkeyedContainer;

// How a type decodes itself. Records provide `static T decode(const Decoder &)`;
// scalars, optionals, lists and raw values are handled below.
template <typename T>
struct Decodable {
    static T decode(const Decoder &decoder) { return T::decode(decoder); }
};

class SingleValueContainer {
public:
    SingleValueContainer(const Decoder &decoder);

    const CodingPath &codingPath() const { return m_codingPath; }
    bool decodeNil() const { return DecoderDetail::isNull(m_value); }

    template <typename T>
    T decode() const;

private:
    const Decoder &m_decoder;
    QVariant m_value;
    CodingPath m_codingPath;
};

class KeyedContainer {
public:
    KeyedContainer(CodingPath codingPath, QVariantMap dict);

    const CodingPath &codingPath() const { return m_codingPath; }
    // The member names, in the map's own order; with `known`, only those listed there.
    QStringList allKeys() const { return m_dict.keys(); }
    QStringList allKeys(const QStringList &known) const;
    bool contains(const QString &key) const { return m_dict.contains(key); }
    // True when the member is missing or null; never raises.
    bool decodeNil(const QString &key) const;

    template <typename T>
    T decode(const QString &key) const;
    // Nothing when the member is missing or null; a member of the wrong kind raises.
    template <typename T>
    std::optional<T> decodeIfPresent(const QString &key) const;

    KeyedContainer nestedContainer(const QString &key) const;
    UnkeyedContainer nestedUnkeyedContainer(const QString &key) const;
    Decoder superDecoder(const QString &key) const;
    // The whole map again, at this container's own path.
    Decoder superDecoder() const;

private:
    QVariant lookup(const QString &key) const;
    CodingPath pathWith(const QString &key) const;

    CodingPath m_codingPath;
    QVariantMap m_dict;
};

class UnkeyedContainer {
public:
    UnkeyedContainer(CodingPath codingPath, QVariantList array);

    const CodingPath &codingPath() const { return m_codingPath; }
    qsizetype count() const { return m_array.size(); }
    bool isAtEnd() const { return m_currentIndex >= m_array.size(); }
    qsizetype currentIndex() const { return m_currentIndex; }

    // At the end: true without moving. On a null element: moves past it, true.
    // Otherwise false without moving. Never raises.
    bool decodeNil();

    template <typename T>
    T decode();
    template <typename T>
    std::optional<T> decodeIfPresent();

    KeyedContainer nestedContainer();
    UnkeyedContainer nestedUnkeyedContainer();
    Decoder superDecoder();

private:
    // The next element and its path; raises "Unkeyed container is at end".
    std::pair<QVariant, CodingPath> advance();

    CodingPath m_codingPath;
    QVariantList m_array;
    qsizetype m_currentIndex = 0;
};

// One value being decoded, with its path from the top value.
class Decoder {
public:
    explicit Decoder(QVariant value, CodingPath codingPath = {});

    const QVariant &value() const { return m_value; }
    const CodingPath &codingPath() const { return m_codingPath; }

    // Raises a type mismatch ("Expected dictionary, got …") for anything but a map.
    KeyedContainer container() const;
    // Raises a type mismatch ("Expected array, got …") for anything but a list.
    UnkeyedContainer unkeyedContainer() const;
    SingleValueContainer singleValueContainer() const { return SingleValueContainer(*this); }

private:
    QVariant m_value;
    CodingPath m_codingPath;
};

// The entry point: DictionaryDecoder().decode<T>(payload).
class DictionaryDecoder {
public:
    template <typename T>
    T decode(const QVariantMap &payload) const
    {
        return Decodable<T>::decode(Decoder(QVariant(payload)));
    }
    template <typename T>
    T decode(const QVariantList &values) const
    {
        return Decodable<T>::decode(Decoder(QVariant(values)));
    }
    template <typename T>
    T decode(const QVariant &value) const
    {
        return Decodable<T>::decode(Decoder(value));
    }
};

// ---- Decodable for scalars, optionals, lists and raw values ----

template <DecoderScalar T>
struct Decodable<T> {
    static T decode(const Decoder &decoder) { return decoder.singleValueContainer().template decode<T>(); }
};

template <typename T>
struct Decodable<std::optional<T>> {
    static std::optional<T> decode(const Decoder &decoder)
    {
        if (decoder.singleValueContainer().decodeNil())
            return std::nullopt;
        return Decodable<T>::decode(decoder);
    }
};

template <typename T>
struct Decodable<QList<T>> {
    static QList<T> decode(const Decoder &decoder)
    {
        UnkeyedContainer container = decoder.unkeyedContainer();
        QList<T> result;
        result.reserve(container.count());
        while (!container.isAtEnd())
            result.append(container.template decode<T>());
        return result;
    }
};

// Any value, as stored.
template <>
struct Decodable<QVariant> {
    static QVariant decode(const Decoder &decoder) { return decoder.value(); }
};

// ---- container templates ----

template <typename T>
T SingleValueContainer::decode() const
{
    if constexpr (DecoderScalar<T>)
        return DecoderDetail::convertScalar<T>(m_value, m_codingPath);
    else
        return Decodable<T>::decode(m_decoder);
}

template <typename T>
T KeyedContainer::decode(const QString &key) const
{
    const QVariant member = lookup(key);
    if constexpr (DecoderScalar<T>)
        return DecoderDetail::convertScalar<T>(member, pathWith(key));
    else
        return Decodable<T>::decode(Decoder(member, pathWith(key)));
}

template <typename T>
std::optional<T> KeyedContainer::decodeIfPresent(const QString &key) const
{
    if (!contains(key) || decodeNil(key))
        return std::nullopt;
    return decode<T>(key);
}

template <typename T>
T UnkeyedContainer::decode()
{
    const auto [element, path] = advance();
    if constexpr (DecoderScalar<T>)
        return DecoderDetail::convertScalar<T>(element, path);
    else
        return Decodable<T>::decode(Decoder(element, path));
}

template <typename T>
std::optional<T> UnkeyedContainer::decodeIfPresent()
{
    if (isAtEnd() || decodeNil())
        return std::nullopt;
    return decode<T>();
}

} // namespace Markloom
