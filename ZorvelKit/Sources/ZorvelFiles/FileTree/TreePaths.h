#pragma once

#include <QString>
#include <QUrl>

namespace Zorvel::TreePaths {

// The path of a file URL without the folder mark ("/" stays "/").
inline QString pathOf(const QUrl &url)
{
    QString path = url.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Whether `path` is `folder` or lies below it.
inline bool holds(const QString &folder, const QString &path)
{
    if (folder == u"/")
        return path.startsWith(u'/');
    return path == folder
        || (path.size() > folder.size() && path.startsWith(folder) && path[folder.size()] == u'/');
}

// The folder holding `path` ("/" for a top-level item).
inline QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace Zorvel::TreePaths
