/*
 * Converts between paths and file URLs, with a trailing slash in the URL's path as the only mark
 * of a directory: added when building, cut when reading back.
 */
#include "Platform/FileURLs.h"

#include <QFileInfo>

namespace Platform::FileURLs {

QUrl fileURL(const QString &path, bool isDirectory)
{
    if (isDirectory && !path.endsWith(u'/'))
        return QUrl::fromLocalFile(path + u'/');
    return QUrl::fromLocalFile(path);
}

QUrl fileURLOnDisk(const QString &path)
{
    return fileURL(path, QFileInfo(path).isDir());
}

bool isDirectoryURL(const QUrl &url)
{
    return url.path().endsWith(u'/');
}

QString pathOf(const QUrl &url)
{
    QString path = url.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

std::optional<QString> localPath(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(u"localhost", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // Full decoding turns percent escapes back into characters, so "/a%20b" gives "/a b".
    return url.path(QUrl::FullyDecoded);
}

} // namespace Platform::FileURLs
