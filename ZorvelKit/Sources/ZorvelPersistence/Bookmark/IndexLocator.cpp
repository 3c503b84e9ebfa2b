#include "ZorvelPersistence/Bookmark/IndexLocator.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"

namespace Zorvel {

BookmarkData::Locator indexLocator(const FileIndex &index)
{
    return [&index](const BookmarkData::Identity &identity) -> std::optional<QString> {
        const QStringList roots = index.builtRoots();
        // Folders first: they are fewer, and roots are folders.
        QStringList pending = roots;
        while (!pending.isEmpty()) {
            const QString folder = pending.takeLast();
            if (BookmarkData::identity(folder) == identity)
                return folder;
            for (const QString &child : index.childDirs(folder))
                pending << child;
        }
        for (const QString &file : index.files(roots, false)) {
            if (BookmarkData::identity(file) == identity)
                return file;
        }
        return std::nullopt;
    };
}

} // namespace Zorvel
