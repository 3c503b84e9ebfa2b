#include "Plinthos/BatchScorer.h"

#include "Plinthos/ParallelFor.h"

#include <algorithm>

namespace Plinthos {

namespace {

constexpr int kChunkSize = 4096;

bool better(const ScoredIndex &a, const ScoredIndex &b)
{
    return a.score > b.score || (a.score == b.score && a.index < b.index);
}

// Merges sorted runs pairwise, in parallel, until one run is left.
std::vector<ScoredIndex> mergeRuns(std::vector<std::vector<ScoredIndex>> runs)
{
    while (runs.size() > 1) {
        std::vector<std::vector<ScoredIndex>> merged((runs.size() + 1) / 2);
        parallelFor(int(merged.size()), [&](int pair) {
            const size_t left = size_t(pair) * 2;
            if (left + 1 == runs.size()) {
                merged[size_t(pair)] = std::move(runs[left]);
                return;
            }
            const auto &a = runs[left];
            const auto &b = runs[left + 1];
            std::vector<ScoredIndex> out(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), out.begin(), better);
            merged[size_t(pair)] = std::move(out);
        });
        runs = std::move(merged);
    }
    return runs.empty() ? std::vector<ScoredIndex>{} : std::move(runs.front());
}

} // namespace

std::optional<BatchMatches> BatchScorer::score(const PreparedTextList &texts, const CommandScore::Query &query,
                                               const std::vector<quint32> *subset,
                                               const std::atomic<bool> &cancelled)
{
    const size_t total = subset ? subset->size() : size_t(texts.size());
    const int chunks = int((total + kChunkSize - 1) / kChunkSize);
    std::vector<std::vector<ScoredIndex>> found(static_cast<size_t>(chunks));
    std::vector<std::vector<quint32>> foundInOrder(static_cast<size_t>(chunks));

    parallelFor(chunks, [&](int chunk) {
        const size_t begin = size_t(chunk) * kChunkSize;
        const size_t end = std::min(total, begin + kChunkSize);
        std::vector<ScoredIndex> &out = found[size_t(chunk)];
        out.reserve(end - begin);
        for (size_t k = begin; k < end; ++k) {
            if (cancelled.load(std::memory_order_relaxed))
                return;
            const quint32 index = subset ? (*subset)[k] : quint32(k);
            const double s = CommandScore::score(texts.at(int(index)), query);
            if (s > 0.0)
                out.push_back(ScoredIndex{s, index});
        }
        std::vector<quint32> &inOrder = foundInOrder[size_t(chunk)];
        inOrder.reserve(out.size());
        for (const ScoredIndex &item : out)
            inOrder.push_back(item.index);
        std::sort(out.begin(), out.end(), better);
    });
    if (cancelled.load())
        return std::nullopt;

    BatchMatches matches;
    size_t count = 0;
    for (const auto &run : foundInOrder)
        count += run.size();
    matches.indices.reserve(count);
    for (const auto &run : foundInOrder)
        matches.indices.insert(matches.indices.end(), run.begin(), run.end());
    matches.bestFirst = mergeRuns(std::move(found));
    return matches;
}

} // namespace Plinthos
