// Reports the tree's own moves and deletions to the file index, whose
// broadcasts let documents, tabs and bookmarks follow at once.
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"

namespace Zorvel {

void FileTreePrivate::reportMove(const QString &oldPath, const QString &newPath, bool isDir)
{
    if (m_index)
        m_index->handleDidMove(oldPath, newPath, isDir);
}

void FileTreePrivate::reportDelete(const QString &path, bool isDir)
{
    if (m_index)
        m_index->handleDidDelete(path, isDir);
}

} // namespace Zorvel
