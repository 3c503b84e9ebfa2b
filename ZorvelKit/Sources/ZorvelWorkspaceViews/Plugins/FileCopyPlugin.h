#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileTreePlugin.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

namespace Zorvel {

// Copies files and folders into a folder through the file tree, then selects
// and reveals the copies and announces them; serves "Duplicate" and copy drops.
class FileCopyPlugin : public TreePlugin<FileRow>, public std::enable_shared_from_this<FileCopyPlugin> {
public:
    FileCopyPlugin(FileTree *fileTree, std::weak_ptr<FileTreePlugin> tree);

    void install(FileTreeContext &context) override { m_context = context.weak(); }
    void uninstall() override { m_context.reset(); }

    // True when at least one copy was made. The copies' rows are keyed by
    // `root` when given, else by the deepest root holding each copy.
    bool copy(const QList<QUrl> &sources, const QString &destinationFolder, std::optional<EntryID> root = std::nullopt);
    // A copy of the row's item beside it, selected under the row's own root.
    void duplicate(const FileRow &row);

private:
    QPointer<FileTree> m_fileTree;
    std::weak_ptr<FileTreeContext> m_context;
    std::weak_ptr<FileTreePlugin> m_tree;
};

} // namespace Zorvel
