/*
 * Works out which folders a set of items can move to and ranks them against a query. The moving
 * items' URLs are first reduced to the paths of real folders among them; build() uses these with
 * the roots and the tree's folders to make candidates, score() turns candidates into rows, and
 * namePositions() maps a row's matches back onto its name. The functions share no mutable state,
 * and only movingDirectoryPaths() asks the file system about the items.
 */
#include "Core/Overlays/MoveToCandidates.h"

#include "Plinthos/CommandScore.h"
#include "Platform/PathText.h"

#include <QFileInfo>

#include <algorithm>

namespace Tessaryn::MoveToCandidates {

namespace {

// namePositions() subtracts this prefix's length, so it must stay the exact start of a root's
// searchable text.
const QString kRootPrefix = QStringLiteral("/ (");

QString lastComponent(const QString &path)
{
    return Platform::PathText::splitPath(path).second;
}

} // namespace

QString pathOf(const QUrl &url)
{
    QString path = url.toLocalFile();
    // The size test keeps "/" itself from being cut down to an empty path.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QSet<QString> movingDirectoryPaths(const QList<QUrl> &movingURLs)
{
    QSet<QString> paths;
    for (const QUrl &url : movingURLs) {
        const QString path = pathOf(url);
        const QFileInfo info(path);
        // isDir() follows links, so a link to a folder needs the second test to be left out.
        if (info.isDir() && !info.isSymLink())
            paths.insert(path);
    }
    return paths;
}

QList<MoveToCandidate> build(const QList<Zorvel::FileTree::Root> &roots,
                             const QList<Zorvel::FileTree::FolderInfo> &folders, const QList<QUrl> &movingURLs,
                             const QSet<QString> &movingDirectoryPaths)
{
    // Items may come from different folders; the current folder of each one is excluded for the
    // whole set.
    QSet<QString> parents;
    QSet<QString> movingPaths;
    for (const QUrl &url : movingURLs) {
        const QString path = pathOf(url);
        movingPaths.insert(path);
        parents.insert(Platform::PathText::parentPath(path));
    }

    QList<MoveToCandidate> candidates;
    QSet<QString> offered;
    for (const auto &root : roots) {
        const QString &path = root.path();
        if (parents.contains(path) || offered.contains(path))
            continue;
        offered.insert(path);
        const QString name = lastComponent(path);
        candidates.append({name, root.url, QString(), kRootPrefix + name + u')', true});
    }

    for (const auto &folder : folders) {
        const QString &path = folder.path;
        if (parents.contains(path) || movingPaths.contains(path) || offered.contains(path))
            continue;
        // A folder cannot go into its own subtree, so descendants of a moving folder are dropped
        // at any depth.
        const bool insideMoving = std::any_of(movingDirectoryPaths.cbegin(), movingDirectoryPaths.cend(),
                                              [&](const QString &moving) { return Platform::PathText::isBelow(path, moving); });
        if (insideMoving)
            continue;
        offered.insert(path);

        // The folder's place inside its most specific root.
        const QString *containing = nullptr;
        // Roots may nest, so the longest containing path wins. The pointer refers into `roots`,
        // which stays unchanged here.
        for (const auto &root : roots) {
            if (Platform::PathText::isAtOrBelow(path, root.path())
                && (!containing || root.path().size() > containing->size()))
                containing = &root.path();
        }
        // With root "/w", "/w/docs/a" loses three characters and gives "docs/a"; root "/" already
        // ends in the separator, so just one is cut.
        QString rel;
        if (!containing)
            rel = folder.name;
        else if (path == *containing)
            rel.clear();
        else if (Platform::PathText::isBelow(path, *containing))
            rel = path.mid(containing->size() + (containing->endsWith(u'/') ? 0 : 1));
        else
            rel = path;
        // The name comes first, so matched positions below its length index directly into it.
        const QString searchable = rel.isEmpty() ? folder.name : folder.name + u' ' + rel;
        candidates.append({folder.name, QUrl::fromLocalFile(path), rel, searchable, false});
    }
    return candidates;
}

std::optional<QList<ScoredFolder>> score(const QList<MoveToCandidate> &candidates, const QString &query,
                                         const std::atomic<bool> &cancelled)
{
    QList<ScoredFolder> rows;
    if (query.isEmpty()) {
        for (const MoveToCandidate &candidate : candidates)
            rows.append({candidate.name, candidate.url, 1.0, {}, candidate.rel, candidate.isRoot});
        return rows;
    }
    for (const MoveToCandidate &candidate : candidates) {
        // Rows gathered so far are discarded, so a cancelled search never passes for a complete
        // one.
        if (cancelled.load())
            return std::nullopt;
        Plinthos::CommandScore::Result result = Plinthos::CommandScore::score(candidate.searchable, query);
        if (result.score > 0)
            rows.append({candidate.name, candidate.url, result.score, std::move(result.matchedIndices), candidate.rel,
                         candidate.isRoot});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScoredFolder &a, const ScoredFolder &b) { return a.score > b.score; });
    return rows;
}

QList<int> namePositions(const ScoredFolder &folder)
{
    if (!folder.isRoot)
        return folder.matchedIndices;
    // "/ (" is three characters; positions on it or on the closing ")" mark nothing.
    QList<int> positions;
    // In "/ (docs)" position 3 becomes 0, while 7, the closing bracket, becomes 4, one past the
    // name's end.
    for (int position : folder.matchedIndices) {
        if (position >= int(kRootPrefix.size()))
            positions.append(position - int(kRootPrefix.size()));
    }
    return positions;
}

} // namespace Tessaryn::MoveToCandidates
