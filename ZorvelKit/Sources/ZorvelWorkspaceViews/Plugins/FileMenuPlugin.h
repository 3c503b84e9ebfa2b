#pragma once

#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileCreatePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"

#include "ZorvelKit/Plugins/RenamePlugin.h"

#include <QPointer>

#include <memory>

namespace Zorvel {

// The file commands of the sidebar's context menu: new file and folder,
// rename, duplicate, delete, show in the file manager and copy paths. Which
// items a target gets is decided here; the operations belong to the file
// tree and the other plugins, reached when an item is chosen.
class FileMenuPlugin : public TreePlugin<FileRow>,
                       public MenuContributor<FileRow>,
                       public std::enable_shared_from_this<FileMenuPlugin> {
public:
    FileMenuPlugin(FileTree *fileTree, std::weak_ptr<FileCreatePlugin> createPlugin,
                   std::weak_ptr<FileCopyPlugin> copyPlugin, std::weak_ptr<RenamePlugin<FileRow>> rename,
                   std::weak_ptr<FileNamePlugin> namePlugin);

    void install(FileTreeContext &context) override { context.addMenuContributor(shared_from_this()); }
    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &selection) override;

    // Opens the inline rename field on the row, its name shown as the row shows it.
    void beginRename(const FileRow &row);

private:
    QList<TreeMenuItem> singleRowItems(const FileRow &row);
    QList<TreeMenuItem> selectionItems(const QList<FileRow> &selection);
    QList<TreeMenuItem> rootSectionItems(const QString &rootPath);
    QList<TreeMenuItem> emptyAreaItems();
    std::function<void()> createAction(std::function<std::optional<QString>(FileMenuPlugin &)> folder, bool directory);

    QPointer<FileTree> m_fileTree;
    std::weak_ptr<FileCreatePlugin> m_createPlugin;
    std::weak_ptr<FileCopyPlugin> m_copyPlugin;
    std::weak_ptr<RenamePlugin<FileRow>> m_rename;
    std::weak_ptr<FileNamePlugin> m_namePlugin;
};

} // namespace Zorvel
