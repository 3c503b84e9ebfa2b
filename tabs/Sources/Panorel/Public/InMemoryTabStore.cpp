/*
 * Keeps the navigation history of each tab in a hash and edits it by tab id, while the tab store
 * passes its own calls on to that hash. A tab without a history reads as cursor -1. The bulk
 * edits, rewrite and purge, walk a snapshot, write back only histories that changed and return the
 * ids of those tabs, so a caller can tell which ones to refresh.
 */
#include "Panorel/Public/InMemoryTabStore.h"

#include <algorithm>

namespace Panorel {

QList<QUrl> InMemoryTabHistoryStore::entries(const TabID &tab) const
{
    // Looks up without adding the tab to the hash, unlike operator[] in push.
    return m_stacks.value(tab).entries;
}

qsizetype InMemoryTabHistoryStore::cursor(const TabID &tab) const
{
    const auto it = m_stacks.constFind(tab);
    return it == m_stacks.constEnd() ? -1 : it->index;
}

void InMemoryTabHistoryStore::replace(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab)
{
    NavigationHistory history;
    history.entries = entries;
    // The empty case is split off because clamp needs a lower bound no greater than the upper one,
    // and the upper would be -1. For three entries, a cursor of 7 becomes 2.
    history.index = entries.isEmpty() ? -1 : std::clamp<qsizetype>(cursor, 0, entries.size() - 1);
    m_stacks.insert(tab, history);
}

void InMemoryTabHistoryStore::seedIfEmpty(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab)
{
    // A stored history without entries counts as unseeded and is replaced too.
    const auto it = m_stacks.constFind(tab);
    if (it != m_stacks.constEnd() && !it->entries.isEmpty())
        return;
    replace(entries, cursor, tab);
}

void InMemoryTabHistoryStore::push(const QUrl &url, const TabID &tab)
{
    // Creates the history when this is the tab's first entry.
    m_stacks[tab].push(url);
}

void InMemoryTabHistoryStore::setCursor(qsizetype cursor, const TabID &tab)
{
    const auto it = m_stacks.find(tab);
    if (it == m_stacks.end())
        return;
    // A cursor out of range is ignored here, whereas replace clamps it.
    if (cursor >= 0 && cursor < it->entries.size())
        it->index = cursor;
}

void InMemoryTabHistoryStore::removeEntry(qsizetype index, const TabID &tab)
{
    const auto it = m_stacks.find(tab);
    if (it != m_stacks.end())
        it->removeEntry(index);
}

QSet<TabID> InMemoryTabHistoryStore::rewrite(const ResourceScope &scope, const QString &newPath)
{
    QSet<TabID> changed;
    // The copy shares its data until the first insert detaches m_stacks, so the iterators below
    // stay valid.
    const auto snapshot = m_stacks; // histories are replaced while walking
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        NavigationHistory history = it.value();
        bool touched = false;
        for (QUrl &entry : history.entries) {
            if (const auto rewritten = scope.rewriting(entry, newPath)) {
                entry = *rewritten;
                touched = true;
            }
        }
        // The number and order of entries are unchanged, so the index copied with the history
        // still fits.
        if (touched) {
            m_stacks.insert(it.key(), history);
            changed.insert(it.key());
        }
    }
    return changed;
}

QSet<TabID> InMemoryTabHistoryStore::purge(const ResourceScope &scope)
{
    QSet<TabID> changed;
    const auto covers = scope.matcher();
    const auto snapshot = m_stacks;
    for (auto it = snapshot.constBegin(); it != snapshot.constEnd(); ++it) {
        const NavigationHistory &old = it.value();
        NavigationHistory kept;
        kept.index = old.index;
        for (qsizetype i = 0; i < old.entries.size(); ++i) {
            // The current entry always stays: the controller moves such tabs itself.
            if (i != old.index && covers(old.entries.at(i))) {
                // Each entry removed before the current one shifts it left. From A, B, C, D with
                // index 2, purging A and D leaves B, C with index 1, which is still C.
                if (i < old.index)
                    --kept.index;
                continue;
            }
            kept.entries.append(old.entries.at(i));
        }
        // Equal sizes mean nothing was dropped, so the tab is neither stored again nor reported.
        if (kept.entries.size() == old.entries.size())
            continue;
        kept.index = kept.entries.isEmpty() ? -1 : std::clamp<qsizetype>(kept.index, 0, kept.entries.size() - 1);
        m_stacks.insert(it.key(), kept);
        changed.insert(it.key());
    }
    return changed;
}

void InMemoryTabHistoryStore::forget(const TabID &tab)
{
    m_stacks.remove(tab);
}

void InMemoryTabStore::remove(const QList<TabID> &tabs)
{
    for (const TabID &tab : tabs)
        m_stacks.forget(tab);
}

QSet<TabID> InMemoryTabStore::rewrite(const ResourceScope &scope, const QString &newPath)
{
    return m_stacks.rewrite(scope, newPath);
}

QSet<TabID> InMemoryTabStore::purge(const ResourceScope &scope)
{
    return m_stacks.purge(scope);
}

} // namespace Panorel
