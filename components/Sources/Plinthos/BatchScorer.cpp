#include "Plinthos/BatchScorer.h"

#include "Plinthos/ParallelFor.h"

#include <QThreadPool>

#include <algorithm>

namespace Plinthos {

namespace {

// Chunks small enough that even a narrowed list of a few thousand texts keeps every core
// busy, and large enough that taking a chunk costs nothing beside scoring it.
constexpr size_t kMinChunkSize = 64;
constexpr size_t kMaxChunkSize = 4096;
constexpr size_t kChunksPerThread = 8;
// How many of the best matches are put in order during the search itself: enough for
// the rows a result list shows at first.
constexpr size_t kRankedAhead = 128;

} // namespace

std::optional<BatchMatches> BatchScorer::score(const PreparedTextList &texts, const CommandScore::Query &query,
                                               const std::vector<quint32> *subset,
                                               const std::atomic<bool> &cancelled)
{
    const size_t total = subset ? subset->size() : size_t(texts.size());
    const size_t threads = size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    const size_t chunkSize = std::clamp(total / (threads * kChunksPerThread), kMinChunkSize, kMaxChunkSize);
    const int chunks = int((total + chunkSize - 1) / chunkSize);
    std::vector<std::vector<ScoredIndex>> found(static_cast<size_t>(chunks));
    std::vector<std::vector<ScoredIndex>> bestOfChunk(static_cast<size_t>(chunks));

    parallelFor(chunks, [&](int chunk) {
        const size_t begin = size_t(chunk) * chunkSize;
        const size_t end = std::min(total, begin + chunkSize);
        // Filled locally and moved in at the end: neighbouring chunks' vectors share cache
        // lines, and growing them in place from several threads would make the cores fight.
        std::vector<ScoredIndex> out;
        out.reserve(end - begin);
        for (size_t k = begin; k < end; ++k) {
            if (cancelled.load(std::memory_order_relaxed))
                return;
            const quint32 index = subset ? (*subset)[k] : quint32(k);
            const double s = CommandScore::score(texts.at(int(index)), query);
            if (s > 0.0)
                out.push_back(ScoredIndex{s, index});
        }
        // The overall best few are among the best few of each chunk.
        std::vector<ScoredIndex> &best = bestOfChunk[size_t(chunk)];
        const size_t keep = std::min(out.size(), kRankedAhead);
        best.resize(keep);
        std::partial_sort_copy(out.begin(), out.end(), best.begin(), best.end(), rankedBefore);
        found[size_t(chunk)] = std::move(out);
    });
    if (cancelled.load())
        return std::nullopt;

    std::vector<ScoredIndex> leaders;
    for (const auto &best : bestOfChunk)
        leaders.insert(leaders.end(), best.begin(), best.end());
    const size_t ahead = std::min(leaders.size(), kRankedAhead);
    std::partial_sort(leaders.begin(), leaders.begin() + qsizetype(ahead), leaders.end(), rankedBefore);
    leaders.resize(ahead);

    BatchMatches matches;
    size_t count = 0;
    for (const auto &run : found)
        count += run.size();
    matches.indices.reserve(count);
    std::vector<ScoredIndex> items = leaders;
    items.reserve(count);
    for (const auto &run : found) {
        for (const ScoredIndex &item : run) {
            matches.indices.push_back(item.index);
            // Everything after the last leader in rank order is not a leader.
            if (ahead == 0 || rankedBefore(leaders.back(), item))
                items.push_back(item);
        }
    }
    matches.ranked = std::make_shared<RankedMatches>(std::move(items), ahead);
    return matches;
}

} // namespace Plinthos
