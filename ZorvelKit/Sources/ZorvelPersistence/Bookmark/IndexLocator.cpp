/*
 * Asks the file index for the path it recorded under an item's device and inode, then returns that
 * path only if the disk still agrees.
 */
#include "ZorvelPersistence/Bookmark/IndexLocator.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"

namespace Zorvel {

BookmarkData::Locator indexLocator(const FileIndex &index)
{
    return [&index](const BookmarkData::Identity &identity) -> std::optional<QString> {
        const std::optional<QString> path =
            index.path(FileDeviceINode{qint64(identity.device), quint64(identity.inode)});
        if (path && BookmarkData::identity(*path) == identity)
            return path;
        return std::nullopt;
    };
}

} // namespace Zorvel
