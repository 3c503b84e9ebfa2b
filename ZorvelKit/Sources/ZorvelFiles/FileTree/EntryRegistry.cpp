#include "ZorvelFiles/FileTree/EntryRegistry.h"

#include <algorithm>

namespace Zorvel {

EntryID EntryRegistry::id(const QString &key)
{
    // One hash lookup for both outcomes: a new key comes in with a placeholder.
    const qsizetype before = m_byPath.size();
    EntryID &stored = m_byPath[key];
    if (m_byPath.size() == before)
        return stored;
    stored = EntryID{m_nextID++};
    m_byID.append(key);
    return stored;
}

std::optional<EntryID> EntryRegistry::existingID(const QString &key) const
{
    if (const auto found = m_byPath.constFind(key); found != m_byPath.cend())
        return *found;
    return std::nullopt;
}

std::optional<QString> EntryRegistry::path(EntryID id) const
{
    if (id.raw < 0 || id.raw >= m_byID.size() || m_byID[id.raw].isNull())
        return std::nullopt;
    return m_byID[id.raw];
}

void EntryRegistry::reserve(qsizetype additional)
{
    m_byPath.reserve(m_byPath.size() + additional);
    m_byID.reserve(m_byID.size() + additional);
}

void EntryRegistry::forget(EntryID id)
{
    m_byID[id.raw] = QString();
}

void EntryRegistry::store(EntryID id, const QString &newKey)
{
    // An entry that held the new key before loses its key; its number stays spent.
    const auto previous = m_byPath.constFind(newKey);
    if (previous != m_byPath.cend() && *previous != id)
        forget(*previous);
    m_byPath.insert(newKey, id);
    m_byID[id.raw] = newKey;
}

void EntryRegistry::rekey(EntryID id, const QString &oldKey, const QString &newKey)
{
    m_byPath.remove(oldKey);
    store(id, newKey);
}

void EntryRegistry::move(const QString &oldKey, const QString &newKey, bool subtree)
{
    const std::optional<EntryID> moved = existingID(oldKey);
    if (!moved)
        return;
    // Collect the subtree first: the re-keying below must not see its own results.
    QList<std::pair<QString, EntryID>> below;
    if (subtree) {
        const QString prefix = oldKey + u'/';
        for (auto it = m_byPath.cbegin(); it != m_byPath.cend(); ++it) {
            if (it.key().startsWith(prefix))
                below.append({it.key(), it.value()});
        }
    }
    rekey(*moved, oldKey, newKey);
    for (const auto &[key, id] : std::as_const(below))
        rekey(id, key, newKey + key.mid(oldKey.size()));
}

void EntryRegistry::remove(const QStringList &paths, bool subtree)
{
    if (paths.isEmpty())
        return;
    for (const QString &path : paths) {
        if (const auto found = m_byPath.constFind(path); found != m_byPath.cend()) {
            forget(*found);
            m_byPath.erase(found);
        }
    }
    if (!subtree)
        return;

    // Sorted, non-nested prefixes: the last prefix at or before a key is the only
    // one that can begin it.
    QStringList prefixes;
    prefixes.reserve(paths.size());
    for (const QString &path : paths)
        prefixes.append(path + u'/');
    std::sort(prefixes.begin(), prefixes.end());
    QStringList kept;
    for (const QString &prefix : std::as_const(prefixes)) {
        if (kept.isEmpty() || !prefix.startsWith(kept.last()))
            kept.append(prefix);
    }

    QStringList victims;
    for (auto it = m_byPath.cbegin(); it != m_byPath.cend(); ++it) {
        const QString &key = it.key();
        auto after = std::upper_bound(kept.cbegin(), kept.cend(), key);
        if (after != kept.cbegin() && key.startsWith(*std::prev(after)))
            victims.append(key);
    }
    for (const QString &victim : std::as_const(victims))
        forget(m_byPath.take(victim));
}

} // namespace Zorvel
