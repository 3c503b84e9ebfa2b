#pragma once

#include "Core/FilePicker/FileCandidates.h"
#include "Core/FilePicker/FileIndexSource.h"
#include "Core/FilePicker/FileSearchResults.h"
#include "Core/FilePicker/FileSearchTask.h"
#include "Core/FilePicker/FileSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Tessaryn {

// Fuzzy search over one fixed set of candidates, typed one key at a time (quick open).
// The search texts are built once, by the first non-empty search; a query that only
// adds characters to an earlier finished one scores only the files that matched it.
// Copies share the same state.
class FileSearchSession {
public:
    explicit FileSearchSession(std::shared_ptr<const FileCandidates> candidates);

    // The candidates of a workspace: every file the source (by default the shared file
    // index) holds under the roots, with the first root as root path (none without
    // roots), and the recent files. Call on the GUI thread.
    static FileSearchSession forRoots(const QStringList &rootPaths, const QList<QUrl> &recentURLs,
                                      const FileSource &source = sharedFileIndexSource());

    using Completion = std::function<void(const FileSearchResults &)>;

    // Starts building the search texts in the background, so that the first typed key
    // does not wait for them (call when the palette opens).
    void prepareInBackground() const;

    // Call on the GUI thread. An empty query completes at once and returns no task;
    // otherwise the search runs in the background and completes on the GUI thread
    // unless the returned task is cancelled first.
    std::optional<FileSearchTask> search(const QString &query, Completion completion) const;

    // The same search on the calling thread; nothing when cancelled meanwhile.
    std::optional<FileSearchResults> searchNow(const QString &query, const std::atomic<bool> &cancelled) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace Tessaryn
