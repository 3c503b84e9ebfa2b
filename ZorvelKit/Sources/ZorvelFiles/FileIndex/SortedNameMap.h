#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <optional>

namespace Zorvel {

// A map from a name (UTF-8) to a value, kept as one sorted array: one
// allocation per folder instead of a hash table's spans, which matters when
// the index holds a million entries in small folders. Lookups are binary
// searches, bulk construction sorts once.
template <typename V>
class SortedNameMap {
public:
    struct Entry {
        QByteArray key;
        V value;
    };

    SortedNameMap() = default;

    // Builds the map from entries in any order; of equal names the last wins.
    static SortedNameMap fromEntries(QList<Entry> entries)
    {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry &a, const Entry &b) { return a.key < b.key; });
        SortedNameMap map;
        map.m_entries.reserve(entries.size());
        for (Entry &entry : entries) {
            if (!map.m_entries.isEmpty() && map.m_entries.last().key == entry.key)
                map.m_entries.last() = std::move(entry);
            else
                map.m_entries.append(std::move(entry));
        }
        return map;
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    const V *find(const QByteArray &key) const
    {
        const auto it = lowerBound(key);
        return it != m_entries.cend() && it->key == key ? &it->value : nullptr;
    }
    V *find(const QByteArray &key)
    {
        const qsizetype at = lowerBound(key) - m_entries.cbegin();
        return at < m_entries.size() && m_entries.at(at).key == key ? &m_entries[at].value : nullptr;
    }
    bool contains(const QByteArray &key) const { return find(key) != nullptr; }
    V value(const QByteArray &key) const
    {
        const V *found = find(key);
        return found ? *found : V{};
    }

    // Inserts, or replaces the value of an existing name.
    void insert(const QByteArray &key, V value)
    {
        const qsizetype at = lowerBound(key) - m_entries.cbegin();
        if (at < m_entries.size() && m_entries.at(at).key == key)
            m_entries[at].value = std::move(value);
        else
            m_entries.insert(at, Entry{key, std::move(value)});
    }

    std::optional<V> take(const QByteArray &key)
    {
        const qsizetype at = lowerBound(key) - m_entries.cbegin();
        if (at >= m_entries.size() || m_entries.at(at).key != key)
            return std::nullopt;
        V value = std::move(m_entries[at].value);
        m_entries.removeAt(at);
        return value;
    }

    bool remove(const QByteArray &key) { return take(key).has_value(); }

    template <typename Predicate>
    void removeIf(Predicate predicate)
    {
        m_entries.removeIf(predicate);
    }

private:
    typename QList<Entry>::const_iterator lowerBound(const QByteArray &key) const
    {
        return std::lower_bound(m_entries.cbegin(), m_entries.cend(), key,
                                [](const Entry &entry, const QByteArray &wanted) { return entry.key < wanted; });
    }

    QList<Entry> m_entries;
};

} // namespace Zorvel
