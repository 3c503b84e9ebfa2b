/*
 * Runs one self-contained search: it builds the candidates, ranks them through a temporary
 * FileSearchSession and expands the results into a full list. An empty query does this without
 * scoring on the calling thread, any other on the thread pool by way of startFileSearch.
 */
#include "Core/FilePicker/FileSearcher.h"

#include "Core/FilePicker/FileCandidates.h"
#include "Core/FilePicker/FileSearchSession.h"
#include "Core/FilePicker/SearchTexts.h"

namespace Tessaryn {

std::optional<FileSearchTask> FileSearcher::search(const QString &query, const QList<QUrl> &files,
                                                   const std::optional<QString> &rootPath,
                                                   const QList<QUrl> &recentURLs, Completion completion)
{
    if (query.isEmpty()) {
        completion(FileSearchResults(std::make_shared<const FileCandidates>(recentURLs, files, rootPath)).toList());
        return std::nullopt;
    }
    // The arguments are references that may end before the task runs, so the lambda holds copies,
    // which Qt's implicit sharing keeps cheap.
    return startFileSearch<QList<ScoredFile>>(
        [query, files, rootPath, recentURLs](const std::atomic<bool> &cancelled) -> std::optional<QList<ScoredFile>> {
            auto candidates = std::make_shared<const FileCandidates>(recentURLs, files, rootPath);
            if (cancelled.load())
                return std::nullopt;
            const auto results = FileSearchSession(std::move(candidates)).searchNow(query, cancelled);
            if (!results)
                return std::nullopt;
            // Expanded here, in the background, so the GUI thread receives finished records.
            return results->toList();
        },
        std::move(completion));
}

QString FileSearcher::relPath(const QUrl &url, const QString &rootPath)
{
    const QString path = SearchTexts::pathOf(url);
    return SearchTexts::relativeFolder(SearchTexts::parentOf(path), rootPath).toString();
}

} // namespace Tessaryn
