#pragma once

#include "Core/FilePicker/FileCandidates.h"
#include "Core/FilePicker/ScoredFile.h"

#include "Plinthos/BatchScorer.h"
#include "Plinthos/CommandScore.h"

#include <memory>
#include <vector>

namespace Tessaryn {

// The ranked result of one file search, kept compact: records (with their matched
// positions) are made only for the rows a caller reads, so a query that matches a
// hundred thousand files costs no more than the scoring itself.
class FileSearchResults {
public:
    FileSearchResults() = default;
    // Every candidate in order with score 1.0: the answer to an empty query.
    explicit FileSearchResults(std::shared_ptr<const FileCandidates> candidates);
    FileSearchResults(std::shared_ptr<const FileCandidates> candidates,
                      std::shared_ptr<const Plinthos::PreparedTextList> texts,
                      std::shared_ptr<const Plinthos::CommandScore::Query> query,
                      std::shared_ptr<const Plinthos::RankedMatches> ranked);

    int size() const;
    bool isEmpty() const { return size() == 0; }
    ScoredFile at(int row) const;
    QList<ScoredFile> toList() const;

private:
    ScoredFile record(const Plinthos::ScoredIndex &item) const;

    std::shared_ptr<const FileCandidates> m_candidates;
    std::shared_ptr<const Plinthos::PreparedTextList> m_texts;
    std::shared_ptr<const Plinthos::CommandScore::Query> m_query;
    std::shared_ptr<const Plinthos::RankedMatches> m_ranked; // null: every candidate
};

} // namespace Tessaryn
