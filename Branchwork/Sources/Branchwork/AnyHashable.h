#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace Branchwork {

// A type-erased hashable value: two are equal when they wrap equal values of
// the same type (an int 1 and a qint64 1 differ). The hash is the wrapped
// value's own qHash mixed with its type, computed once when it is wrapped.
class AnyHashable {
public:
    AnyHashable() = default;

    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, AnyHashable>)
    explicit AnyHashable(const T &value)
        : m_value(QVariant::fromValue(value))
        , m_hash(qHashMulti(0, QMetaType::fromType<T>().id(), qHash(value)))
    {
    }

    // Wraps nothing; equal only to another empty value.
    bool isEmpty() const { return !m_value.isValid(); }
    const QVariant &variant() const { return m_value; }
    QMetaType metaType() const { return m_value.metaType(); }

    // The wrapped value when it is of type T; nothing otherwise.
    template <typename T>
    std::optional<T> as() const
    {
        if (m_value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return m_value.value<T>();
    }

    template <typename T>
    bool holds() const
    {
        return m_value.metaType() == QMetaType::fromType<T>();
    }

    friend bool operator==(const AnyHashable &a, const AnyHashable &b)
    {
        if (a.m_hash != b.m_hash || a.m_value.metaType() != b.m_value.metaType())
            return false;
        return a.isEmpty() || (a.m_value.metaType().isEqualityComparable() && a.m_value == b.m_value);
    }
    friend size_t qHash(const AnyHashable &value, size_t seed = 0) noexcept { return value.m_hash ^ seed; }

private:
    QVariant m_value;
    size_t m_hash = 0;
};

// Wraps an optional value; nothing stays nothing.
template <typename T>
std::optional<AnyHashable> anyHashable(const std::optional<T> &value)
{
    return value ? std::optional<AnyHashable>(AnyHashable(*value)) : std::nullopt;
}

} // namespace Branchwork

Q_DECLARE_METATYPE(Branchwork::AnyHashable)
