/*
 * Wraps a file index as a FileSource; an index passed in is captured by reference and must outlive
 * the source.
 */
#include "Core/FilePicker/FileIndexSource.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"

namespace Tessaryn {

FileSource fileIndexSource(const Zorvel::FileIndex &index)
{
    return [&index](const QStringList &rootPaths) { return index.files(rootPaths, false); };
}

FileSource sharedFileIndexSource()
{
    return [](const QStringList &rootPaths) { return Zorvel::FileIndex::shared().files(rootPaths, false); };
}

} // namespace Tessaryn
