/*
 * Walks the folders below the roots with a stack of paths instead of recursion, matching each
 * entry's device and inode against the identities still wanted.
 */
#include "ZorvelFiles/FileScanner/IdentitySearch.h"

#include "ZorvelFiles/FileScanner/DirectoryListing.h"
#include "ZorvelFiles/PathUtils.h"

#include <algorithm>

namespace Zorvel::IdentitySearch {

QHash<FileDeviceINode, QString> find(const QStringList &roots, QSet<FileDeviceINode> wanted,
                                     const FileFilter *filter, const std::function<bool()> &stopRequested)
{
    QStringList resolved;
    // Resolved first, so that nesting and duplicates are judged on the real locations.
    for (const QString &root : roots)
        resolved.append(PathUtils::resolvedPath(root));
    QStringList pending;
    for (const QString &root : std::as_const(resolved)) {
        // A root inside another one is listed with it.
        const bool nested = std::any_of(resolved.cbegin(), resolved.cend(),
                                        [&](const QString &other) { return PathUtils::isBelow(root, other); });
        // The second test drops a root given twice.
        if (!nested && !pending.contains(root))
            pending.append(root);
    }
    QHash<FileDeviceINode, QString> found;
    while (!wanted.isEmpty() && !pending.isEmpty() && !(stopRequested && stopRequested())) {
        const QString folder = pending.takeLast();
        for (const RawEntry &entry : DirectoryListing::listWithFallback(folder, filter)) {
            // remove() succeeds once per identity, so among several hard links the first path met
            // is kept, and the shrinking set ends the outer loop.
            if (entry.deviceINode && wanted.remove(*entry.deviceINode))
                found.insert(*entry.deviceINode, entry.path);
            if (entry.isDirectory)
                pending.append(entry.path);
        }
    }
    return found;
}

} // namespace Zorvel::IdentitySearch
