/*
 * Answers successive queries over one candidate set and keeps the work that later queries can
 * reuse in a Shared state, which session copies and background tasks own jointly. A search fetches
 * the prepared texts, narrows the candidates by the last finished query, scores them and remembers
 * its own matches. Texts and last query have separate mutexes, and scoring runs outside both.
 */
#include "Core/FilePicker/FileSearchSession.h"

#include <QtConcurrent/QtConcurrentRun>

#include <mutex>

namespace Tessaryn {

using Plinthos::CommandScore;

struct FileSearchSession::Shared {
    // Set by the session's constructor and only read afterwards, so no mutex guards it.
    std::shared_ptr<const FileCandidates> candidates;

    std::mutex textsMutex; // held while the texts are built, so they are built once
    std::shared_ptr<const Plinthos::PreparedTextList> texts;

    std::mutex lastMutex;
    std::shared_ptr<const CommandScore::Query> lastQuery;
    std::shared_ptr<const std::vector<quint32>> lastMatches; // candidates matching lastQuery

    std::shared_ptr<const Plinthos::PreparedTextList> searchTexts(const std::atomic<bool> &cancelled)
    {
        std::lock_guard lock(textsMutex);
        // A cancelled build leaves `texts` null, so the next caller builds again.
        if (!texts)
            texts = candidates->prepareSearchTexts(cancelled);
        return texts;
    }

    // The candidates that can match `query`: those of the last finished query that it
    // extends (a string that misses a query misses every longer one), else all (null).
    std::shared_ptr<const std::vector<quint32>> narrowed(const CommandScore::Query &query)
    {
        std::lock_guard lock(lastMutex);
        // After "ma" has finished, "mai" scores only the files that matched "ma"; going back to
        // "m" scores all of them.
        if (lastQuery && query.extends(*lastQuery))
            return lastMatches;
        return nullptr;
    }

    void remember(std::shared_ptr<const CommandScore::Query> query, std::vector<quint32> matches)
    {
        auto kept = std::make_shared<const std::vector<quint32>>(std::move(matches));
        // Locked only once the vector is in its shared holder. Query and matches change under one
        // lock, so narrowed() never pairs a query with the matches of another.
        std::lock_guard lock(lastMutex);
        lastQuery = std::move(query);
        lastMatches = std::move(kept);
    }
};

FileSearchSession::FileSearchSession(std::shared_ptr<const FileCandidates> candidates)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->candidates = std::move(candidates);
}

FileSearchSession FileSearchSession::forRoots(const QStringList &rootPaths, const QList<QUrl> &recentURLs,
                                              const FileSource &source)
{
    std::optional<QString> rootPath;
    if (!rootPaths.isEmpty())
        rootPath = rootPaths.first();
    QStringList files = rootPaths.isEmpty() || !source ? QStringList() : source(rootPaths);
    return FileSearchSession(std::make_shared<const FileCandidates>(recentURLs, std::move(files), rootPath));
}

void FileSearchSession::prepareInBackground() const
{
    // The task holds the shared state, so it may outlive this session object.
    (void)QtConcurrent::run([shared = m_shared] {
        // Never set, so this build runs to its end.
        const std::atomic<bool> notCancelled{false};
        shared->searchTexts(notCancelled);
    });
}

std::optional<FileSearchTask> FileSearchSession::search(const QString &query, Completion completion) const
{
    if (query.isEmpty()) {
        completion(FileSearchResults(m_shared->candidates));
        return std::nullopt;
    }
    // The copy keeps the shared state alive for as long as the task needs it.
    const FileSearchSession session = *this;
    return startFileSearch<FileSearchResults>(
        [session, query](const std::atomic<bool> &cancelled) { return session.searchNow(query, cancelled); },
        std::move(completion));
}

std::optional<FileSearchResults> FileSearchSession::searchNow(const QString &query,
                                                              const std::atomic<bool> &cancelled) const
{
    auto prepared = std::make_shared<const CommandScore::Query>(query);
    if (prepared->isEmpty())
        return FileSearchResults(m_shared->candidates);
    auto texts = m_shared->searchTexts(cancelled);
    if (!texts)
        return std::nullopt;
    // Held in a local so that the list outlives the scoring even if another search replaces
    // lastMatches meanwhile.
    const auto subset = m_shared->narrowed(*prepared);
    auto matches = Plinthos::BatchScorer::score(*texts, *prepared, subset.get(), cancelled);
    if (!matches)
        return std::nullopt;
    // Reached only after complete scoring: a partial match list would make later, longer queries
    // miss files.
    m_shared->remember(prepared, std::move(matches->indices));
    return FileSearchResults(m_shared->candidates, std::move(texts), std::move(prepared),
                             std::move(matches->ranked));
}

} // namespace Tessaryn
