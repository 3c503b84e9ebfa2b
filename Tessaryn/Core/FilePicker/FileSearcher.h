#pragma once

#include "Core/FilePicker/FileSearchTask.h"
#include "Core/FilePicker/ScoredFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

// Ranks files against a typed query: the query is matched against each file's name
// followed by its folder, recent files first among equal scores. Each call starts from
// scratch and hands over every record; for typing over one large list (quick open),
// FileSearchSession ranks the same way but reuses its work between keys and makes
// records only for the rows that are read.
class FileSearcher {
public:
    using Completion = std::function<void(const QList<ScoredFile> &)>;

    // Call on the GUI thread. An empty query completes at once with the recent files and
    // (given a root path) the other files, all with score 1.0, and returns no task.
    // Otherwise the scoring runs in the background and the ranked records reach
    // `completion` on the GUI thread, unless the returned task is cancelled first.
    static std::optional<FileSearchTask> search(const QString &query, const QList<QUrl> &files,
                                                const std::optional<QString> &rootPath,
                                                const QList<QUrl> &recentURLs, Completion completion);

    // The folder text of a candidate file relative to rootPath (see SearchTexts).
    static QString relPath(const QUrl &url, const QString &rootPath);

    FileSearcher() = delete;
};

} // namespace Tessaryn
