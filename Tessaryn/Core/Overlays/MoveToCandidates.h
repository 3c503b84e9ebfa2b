#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

namespace Tessaryn {

// A folder the move-to palette offers.
struct MoveToCandidate {
    QString name;       // the row's first line
    QUrl url;           // the folder
    QString rel;        // the row's second line; empty for a root
    QString searchable; // what the query is scored against
    bool isRoot = false;

    friend bool operator==(const MoveToCandidate &, const MoveToCandidate &) = default;
};

// One row of the move-to palette's ranked list.
struct ScoredFolder {
    QString name;
    QUrl url;
    double score = 1.0;
    QList<int> matchedIndices; // positions in the candidate's searchable text
    QString relativePath;
    bool isRoot = false;

    const QUrl &id() const { return url; }
};

namespace MoveToCandidates {

// The path of a file URL without a trailing "/" (except "/").
QString pathOf(const QUrl &url);

// The paths of those moving items that are folders (not following a symbolic link); an
// item that cannot be read counts as a file.
QSet<QString> movingDirectoryPaths(const QList<QUrl> &movingURLs);

// The folders the items may move to, in order: the roots (those directly holding a
// moving item left out), then the tree's folders depth first, less the items' current
// folders, the items themselves and everything inside a moving folder. A folder
// reachable twice (a root that is also a folder of another root) is offered once.
QList<MoveToCandidate> build(const QList<Zorvel::FileTree::Root> &roots,
                             const QList<Zorvel::FileTree::FolderInfo> &folders, const QList<QUrl> &movingURLs,
                             const QSet<QString> &movingDirectoryPaths);

// The rows for a query: every candidate with score 1.0 for an empty query, else those
// that match, best first (equal scores keep candidate order). Empty when cancelled.
std::optional<QList<ScoredFolder>> score(const QList<MoveToCandidate> &candidates, const QString &query,
                                         const std::atomic<bool> &cancelled);

// The positions of the row's name that the matched positions mark: a root's searchable
// text puts "/ (" before its name.
QList<int> namePositions(const ScoredFolder &folder);

} // namespace MoveToCandidates

} // namespace Tessaryn
