#pragma once

#include "Plinthos/CommandScore.h"
#include "Plinthos/PreparedTextList.h"
#include "Plinthos/RankedMatches.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace Plinthos {

// The texts of a list that match a query.
struct BatchMatches {
    std::vector<quint32> indices;          // matching text indices, ascending
    std::shared_ptr<RankedMatches> ranked; // the same, best first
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
