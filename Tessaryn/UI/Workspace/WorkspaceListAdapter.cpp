/*
 * Answers questions about files and selection by passing them to the active tree of a workspace
 * list, translating between local file URLs and the tree's paths and rows. Apart from activeID(),
 * which asks the list itself, the public methods go through activeTree(). When that gives null,
 * for want of a list or tree or because the tree is torn down, they return an empty result or
 * false, or do nothing.
 */
#include "UI/Workspace/WorkspaceListAdapter.h"

#include "ZorvelWorkspaceViews/WorkspaceList.h"
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

namespace Tessaryn {

WorkspaceListAdapter::WorkspaceListAdapter(Zorvel::WorkspaceList &list)
    : WindowWorkspaces(&list), m_list(&list)
{
}

Zorvel::WorkspaceTree *WorkspaceListAdapter::activeTree() const
{
    Zorvel::WorkspaceTree *tree = m_list ? m_list->activeTree() : nullptr;
    return tree && !tree->isTornDown() ? tree : nullptr;
}

QUuid WorkspaceListAdapter::activeID() const { return m_list ? m_list->activeID() : QUuid(); }

QList<QUrl> WorkspaceListAdapter::activeRootURLs() const
{
    QList<QUrl> urls;
    if (Zorvel::WorkspaceTree *tree = activeTree()) {
        // The tree's root URLs carry the folder mark ("/" at the end), which
        // toLocalFile() would keep: hand out the plain folder paths instead.
        for (const Zorvel::FileTree::Root &root : tree->fileTree().roots())
            urls.append(QUrl::fromLocalFile(root.path()));
    }
    return urls;
}

bool WorkspaceListAdapter::reveal(const QUrl &fileURL)
{
    Zorvel::WorkspaceTree *tree = activeTree();
    // Tested left to right: without a tree, or for a URL that is not a local file, the tree is not
    // asked.
    return tree && fileURL.isLocalFile() && tree->reveal(fileURL);
}

QSet<QUrl> WorkspaceListAdapter::selectedFileURLs() const
{
    QSet<QUrl> urls;
    Zorvel::WorkspaceTree *tree = activeTree();
    if (!tree)
        return urls;
    for (const Zorvel::FileRowID &row : tree->treeContext().state().selection()) {
        // A selected row whose entry has no path is left out, so the set can be smaller than the
        // selection.
        if (const std::optional<QString> path = tree->fileTree().path(row.entryID))
            urls.insert(QUrl::fromLocalFile(*path));
    }
    return urls;
}

void WorkspaceListAdapter::selectFileURLs(const QSet<QUrl> &fileURLs)
{
    Zorvel::WorkspaceTree *tree = activeTree();
    if (!tree)
        return;
    QSet<Zorvel::FileRowID> rows;
    for (const QUrl &url : fileURLs) {
        if (!url.isLocalFile())
            continue;
        if (const std::optional<Zorvel::FileRowID> row = tree->rowID(url))
            rows.insert(*row);
    }
    // Reached even when no URL gave a row: the tree is then handed an empty set.
    tree->treeContext().select(rows);
}

std::optional<QUrl> WorkspaceListAdapter::rename(const QUrl &fileURL, const QString &newName)
{
    Zorvel::WorkspaceTree *tree = activeTree();
    if (!tree || !fileURL.isLocalFile())
        return std::nullopt;
    return tree->rename(fileURL, newName);
}

} // namespace Tessaryn
