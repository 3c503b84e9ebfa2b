#pragma once

#include <QtGlobal>

#include <mutex>
#include <vector>

namespace Plinthos {

struct ScoredIndex {
    double score;
    quint32 index;
};

// Best first: higher score, then lower index (the input order among equals).
inline bool rankedBefore(const ScoredIndex &a, const ScoredIndex &b)
{
    return a.score > b.score || (a.score == b.score && a.index < b.index);
}

// Matches ranked best first, sorted only as far as they are read: a search that matches
// most of a large list is shown only by its first rows, so ordering the whole list on
// every keystroke would be wasted. Safe to read from several threads.
class RankedMatches {
public:
    // `sortedPrefix` leading items are already the best, in order; the rest are in any order.
    RankedMatches(std::vector<ScoredIndex> items, size_t sortedPrefix);

    size_t size() const { return m_items.size(); }
    ScoredIndex at(size_t rank) const;
    // Every match in rank order (sorting what is left to sort).
    const std::vector<ScoredIndex> &all() const;

private:
    mutable std::mutex m_mutex;
    mutable std::vector<ScoredIndex> m_items;
    mutable size_t m_sortedPrefix;
};

} // namespace Plinthos
