#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

namespace Zorvel {

// Takes files and folders dropped from elsewhere onto the tree's empty area:
// folders become roots of the workspace, files are opened. While the tree has
// roots it takes only drops of folders alone; drops holding files fall
// through to the move drop handler.
class EmptyAreaDropHandler : public DropHandler<FileRow> {
public:
    struct Split {
        QList<QUrl> folders;
        QList<QUrl> files;
    };

    explicit EmptyAreaDropHandler(FileTree *fileTree) : m_fileTree(fileTree) {}

    std::function<void(const QList<QUrl> &)> onAddRoots;
    std::function<void(const QList<QUrl> &)> onOpenFiles;

    DropVerdict validateDrop(const TreeDropInfo<FileRow> &info) override;
    bool performDrop(const TreeDropInfo<FileRow> &info) override;

    // Folders and other items, each in drop order; none as soon as one path
    // does not exist.
    static std::optional<Split> sort(const QList<QUrl> &urls);

private:
    std::optional<Split> read(const TreeDropInfo<FileRow> &info) const;

    QPointer<FileTree> m_fileTree;
};

} // namespace Zorvel
