#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Zorvel {

// "Remove from Sidebar" on a root folder's section header: hands the root's
// path to the owner's callback, which takes the folder out of the workspace.
// Nothing on disk changes.
class RootRemovalPlugin : public TreePlugin<FileRow>,
                          public MenuContributor<FileRow>,
                          public std::enable_shared_from_this<RootRemovalPlugin> {
public:
    RootRemovalPlugin(FileTree *fileTree, std::function<void(const QString &rootPath)> remove)
        : m_fileTree(fileTree)
        , m_remove(std::move(remove))
    {
    }

    void install(TreeContext<FileRow> &context) override { context.addMenuContributor(shared_from_this()); }

    QList<TreeMenuItem> contributeMenuItems(const MenuTarget<FileRow> &target, const QList<FileRow> &) override;

private:
    QPointer<FileTree> m_fileTree;
    std::function<void(const QString &)> m_remove;
};

} // namespace Zorvel
