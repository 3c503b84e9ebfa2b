/*
 * Decides whether an outside drop on the tree's empty area can be taken, and splits it into
 * folders and files for the two callbacks. Both validateDrop and performDrop go through read(), so
 * hovering and dropping follow the same conditions.
 */
#include "ZorvelWorkspaceViews/Plugins/EmptyAreaDropHandler.h"

#include <QFileInfo>

namespace Zorvel {

std::optional<EmptyAreaDropHandler::Split> EmptyAreaDropHandler::sort(const QList<QUrl> &urls)
{
    Split split;
    for (const QUrl &url : urls) {
        const QFileInfo info(url.toLocalFile());
        // One unusable URL rejects the whole list: an existing folder followed by a missing file
        // gives no split, not a split with one folder.
        if (!url.isLocalFile() || !info.exists())
            return std::nullopt;
        (info.isDir() ? split.folders : split.files).append(url);
    }
    return split;
}

std::optional<EmptyAreaDropHandler::Split> EmptyAreaDropHandler::read(const TreeDropInfo<FileRow> &info) const
{
    const QMimeData *data = info.payload.externalData();
    if (!info.target.isRoot() || !data)
        return std::nullopt;
    QList<QUrl> urls;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            urls.append(url);
    }
    if (urls.isEmpty())
        return std::nullopt;
    std::optional<Split> split = sort(urls);
    if (!split)
        return std::nullopt;
    // A mixed drop is refused as a whole here; its folders are not taken separately.
    if (!split->files.isEmpty() && m_fileTree && !m_fileTree->roots().isEmpty())
        return std::nullopt;
    return split;
}

DropVerdict EmptyAreaDropHandler::validateDrop(const TreeDropInfo<FileRow> &info)
{
    if (!read(info))
        return DropVerdict::pass();
    // The first permitted operation in this order wins: if generic and copy are allowed, the
    // answer is generic.
    for (const DragOperations operation : {DragOperation::link, DragOperation::generic, DragOperation::copy}) {
        if (info.allowedOperations & operation)
            return DropVerdict::accept(operation);
    }
    return DropVerdict::pass();
}

bool EmptyAreaDropHandler::performDrop(const TreeDropInfo<FileRow> &info)
{
    const std::optional<Split> split = read(info);
    if (!split)
        return false;
    if (!split->folders.isEmpty() && onAddRoots)
        onAddRoots(split->folders);
    if (!split->files.isEmpty() && onOpenFiles)
        onOpenFiles(split->files);
    return true;
}

} // namespace Zorvel
