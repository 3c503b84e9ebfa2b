/*
 * Runs copies through the file tree and then points the user interface at the results. Copying
 * happens first, because the rows to reveal and select are built from the ids it returns.
 */
#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

FileCopyPlugin::FileCopyPlugin(FileTree *fileTree, std::weak_ptr<FileTreePlugin> tree)
    : m_fileTree(fileTree)
    , m_tree(std::move(tree))
{
}

bool FileCopyPlugin::copy(const QList<QUrl> &sources, const QString &destinationFolder, std::optional<EntryID> root)
{
    if (!m_fileTree)
        return false;
    const QList<EntryID> ids = m_fileTree->copy(sources, destinationFolder);
    if (ids.isEmpty())
        return false;
    QList<FileRowID> rows;
    QList<QUrl> urls;
    for (const EntryID &id : ids) {
        const std::optional<QString> path = m_fileTree->path(id);
        if (!path)
            continue;
        urls.append(QUrl::fromLocalFile(*path));
        // A copy that lies under no root gets no row but is still announced by its URL.
        if (const std::optional<EntryID> rowRoot = root ? root : m_fileTree->mostSpecificRootID(*path))
            rows.append(FileRowID{id, *rowRoot});
    }
    if (auto context = m_context.lock()) {
        if (!rows.isEmpty())
            context->reveal(rows.first());
        // Replaces the selection with all the copies, while only the first one is revealed.
        context->select(QSet<FileRowID>(rows.cbegin(), rows.cend()));
    }
    if (auto tree = m_tree.lock(); tree && tree->onFileCreated)
        tree->onFileCreated(urls);
    return true;
}

void FileCopyPlugin::duplicate(const FileRow &row)
{
    if (!m_fileTree)
        return;
    const std::optional<QString> path = m_fileTree->path(row.id.entryID);
    if (!path)
        return;
    // The parent folder as destination puts the copy beside its source.
    copy({QUrl::fromLocalFile(*path)}, PathUtils::parentPath(*path), row.id.root);
}

} // namespace Zorvel
