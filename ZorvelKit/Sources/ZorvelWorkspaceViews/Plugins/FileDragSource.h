#pragma once

#include "ZorvelFiles/FileTree/FileTree.h"
#include "ZorvelKit/TreeContext.h"

#include <QMimeData>
#include <QPointer>

namespace Zorvel {

// Lets every row be dragged out of the tree as its file, so that other
// applications receive the real item. Each dragged row also carries this
// process's id, by which a drop tells rows of this application's trees from
// files offered by another application.
class FileDragSource : public DragSource<FileRow> {
public:
    static const QString processMimeType;

    explicit FileDragSource(FileTree *fileTree) : m_fileTree(fileTree) {}

    bool canDrag(const FileRow &) override { return true; }
    PasteboardWriter pasteboardWriter(const FileRow &row) override;

    // Whether the drag's data was written by a tree of this process.
    static bool isFromThisProcess(const QMimeData *data);

private:
    QPointer<FileTree> m_fileTree;
};

} // namespace Zorvel
