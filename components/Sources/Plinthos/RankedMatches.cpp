#include "Plinthos/RankedMatches.h"

#include <algorithm>

namespace Plinthos {

RankedMatches::RankedMatches(std::vector<ScoredIndex> items, size_t sortedPrefix)
    : m_items(std::move(items)), m_sortedPrefix(std::min(sortedPrefix, m_items.size()))
{
}

ScoredIndex RankedMatches::at(size_t rank) const
{
    std::lock_guard lock(m_mutex);
    if (rank >= m_sortedPrefix) {
        // Doubling the sorted part keeps reading every row in order at O(n log n) overall.
        size_t wanted = std::min(m_items.size(), std::max({rank + 1, m_sortedPrefix * 2, size_t(64)}));
        const auto from = m_items.begin() + qsizetype(m_sortedPrefix);
        if (wanted * 2 > m_items.size()) { // most of it: a full sort is cheaper than a partial one
            std::sort(from, m_items.end(), rankedBefore);
            wanted = m_items.size();
        } else {
            std::partial_sort(from, m_items.begin() + qsizetype(wanted), m_items.end(), rankedBefore);
        }
        m_sortedPrefix = wanted;
    }
    return m_items[rank];
}

const std::vector<ScoredIndex> &RankedMatches::all() const
{
    if (!m_items.empty())
        at(m_items.size() - 1);
    return m_items; // fully sorted from now on, so never written again
}

} // namespace Plinthos
