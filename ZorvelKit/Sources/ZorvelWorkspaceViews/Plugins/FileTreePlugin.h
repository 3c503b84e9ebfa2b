#pragma once

#include "ZorvelWorkspace/Plugins/FileSectionInfo.h"

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace Zorvel {

using FileTreeContext = TreeContext<FileRow>;

// The source of a workspace's sidebar tree: hands every snapshot of the file
// tree to the context and supplies one section per root folder. It also
// carries the callbacks through which the create, copy and move plugins tell
// the window about files they brought into being.
class FileTreePlugin : public TreePlugin<FileRow>,
                       public SourcePlugin,
                       public TreeSectionProvider<FileRow>,
                       public std::enable_shared_from_this<FileTreePlugin> {
public:
    // The group of every root folder's section.
    static inline const QString rootGroup = QStringLiteral("fileRoot");

    // The owner keeps the file tree alive as long as the plugin; a tree that
    // is gone gives no sections.
    explicit FileTreePlugin(FileTree *fileTree);

    void install(FileTreeContext &context) override;
    void uninstall() override;
    QList<TreeSection<FileRow>> sections() override;

    FileTree *fileTree() const { return m_fileTree; }

    // Never called by the plugin itself; callers check that they are set.
    std::function<void(const QList<QUrl> &)> onFileCreated;
    std::function<void(const QUrl &)> onFileCreatedForNaming;

private:
    QPointer<FileTree> m_fileTree;
    std::weak_ptr<FileTreeContext> m_context;
};

} // namespace Zorvel
