/*
 * Turns the rows of a finished search into records on demand. With a ranking, a row leads to a
 * ScoredIndex whose index names both the candidate and its prepared text, so candidates, texts,
 * query and ranking must all come from the same search. Without one, the row is itself the
 * candidate number.
 */
#include "Core/FilePicker/FileSearchResults.h"

#include "Plinthos/ParallelFor.h"

#include <algorithm>

namespace Tessaryn {

FileSearchResults::FileSearchResults(std::shared_ptr<const FileCandidates> candidates)
    : m_candidates(std::move(candidates))
{
}

FileSearchResults::FileSearchResults(std::shared_ptr<const FileCandidates> candidates,
                                     std::shared_ptr<const Plinthos::PreparedTextList> texts,
                                     std::shared_ptr<const Plinthos::CommandScore::Query> query,
                                     std::shared_ptr<const Plinthos::RankedMatches> ranked)
    : m_candidates(std::move(candidates)), m_texts(std::move(texts)), m_query(std::move(query)),
      m_ranked(std::move(ranked))
{
}

int FileSearchResults::size() const
{
    // A default-constructed result has no candidates and counts as empty; at() has no such test,
    // so its row must lie below size().
    if (!m_candidates)
        return 0;
    return m_ranked ? int(m_ranked->size()) : m_candidates->size();
}

ScoredFile FileSearchResults::at(int row) const
{
    if (!m_ranked)
        return m_candidates->record(row, 1.0, {});
    return record(m_ranked->at(size_t(row)));
}

QList<ScoredFile> FileSearchResults::toList() const
{
    const int rows = size();
    QList<ScoredFile> files(rows);
    if (!m_ranked) {
        for (int row = 0; row < rows; ++row)
            files[row] = at(row);
        return files;
    }
    // Every row is put in order first; then the records are made in parallel.
    const std::vector<Plinthos::ScoredIndex> &ranked = m_ranked->all();
    // Calling data() once detaches the list before the parallel part; the chunks then write to
    // separate rows through a plain pointer.
    ScoredFile *const records = files.data();
    constexpr int kRowsPerChunk = 1024;
    // The division rounds up: 2500 rows give 3 chunks, the last covering rows 2048 to 2499, and no
    // rows give no chunk.
    Plinthos::parallelFor((rows + kRowsPerChunk - 1) / kRowsPerChunk, [&](int chunk) {
        const int end = std::min(rows, (chunk + 1) * kRowsPerChunk);
        for (int row = chunk * kRowsPerChunk; row < end; ++row)
            records[row] = record(ranked[size_t(row)]);
    });
    return files;
}

ScoredFile FileSearchResults::record(const Plinthos::ScoredIndex &item) const
{
    // Scoring again is deterministic and gives the matched positions of this row alone.
    auto matched = Plinthos::CommandScore::scoreWithIndices(m_texts->at(int(item.index)), *m_query);
    return m_candidates->record(int(item.index), item.score, std::move(matched.matchedIndices));
}

} // namespace Tessaryn
