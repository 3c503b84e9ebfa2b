/*
 * Builds file URLs from paths and turns URLs back into text, using the trailing slash as the sole
 * mark of a directory.
 */
#include "Panorel/Internal/Navigation/FileURLText.h"

namespace Panorel::FileURLText {

QUrl fileURL(const QString &path, bool isDirectory)
{
    QString normalized = path;
    // Stopping at one character keeps the root "/" intact. For a directory, "/a//" shrinks to "/a"
    // and then becomes "/a/".
    while (normalized.size() > 1 && normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    if (isDirectory && !normalized.endsWith(QLatin1Char('/')))
        normalized += QLatin1Char('/');
    return QUrl::fromLocalFile(normalized);
}

QString absoluteString(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString decodedPath(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool hasDirectoryPath(const QUrl &url)
{
    return url.path().endsWith(QLatin1Char('/'));
}

} // namespace Panorel::FileURLText
