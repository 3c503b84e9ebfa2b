#pragma once

#include "Plinthos/CommandScore.h"
#include "Plinthos/PreparedTextList.h"

#include <atomic>
#include <optional>
#include <vector>

namespace Plinthos {

struct ScoredIndex {
    double score;
    quint32 index;
};

// The texts of a list that match a query.
struct BatchMatches {
    std::vector<quint32> indices;     // matching text indices, ascending
    std::vector<ScoredIndex> bestFirst; // by score, highest first; equal scores by index
};

// Scores many prepared texts against one query on all cores.
class BatchScorer {
public:
    // Scores the texts named by `subset` (ascending indices), or every text when `subset`
    // is null. Returns nothing when `cancelled` became true before the work was done.
    static std::optional<BatchMatches> score(const PreparedTextList &texts, const CommandScore::Query &query,
                                             const std::vector<quint32> *subset,
                                             const std::atomic<bool> &cancelled);
};

} // namespace Plinthos
