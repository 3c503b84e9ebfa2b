#include "Core/FilePicker/FileSearchResults.h"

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
    if (!m_candidates)
        return 0;
    return m_ranked ? int(m_ranked->size()) : m_candidates->size();
}

ScoredFile FileSearchResults::at(int row) const
{
    if (!m_ranked)
        return m_candidates->record(row, 1.0, {});
    const Plinthos::ScoredIndex item = m_ranked->at(size_t(row));
    // Scoring again is deterministic and gives the matched positions of this row alone.
    auto matched = Plinthos::CommandScore::scoreWithIndices(m_texts->at(int(item.index)), *m_query);
    return m_candidates->record(int(item.index), item.score, std::move(matched.matchedIndices));
}

QList<ScoredFile> FileSearchResults::toList() const
{
    QList<ScoredFile> files;
    files.reserve(size());
    for (int row = 0; row < size(); ++row)
        files.append(at(row));
    return files;
}

} // namespace Tessaryn
