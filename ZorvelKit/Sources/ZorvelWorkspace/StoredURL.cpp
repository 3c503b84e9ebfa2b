/*
 * Turns URLs into the text kept in a table column and back; parse refuses empty, invalid and
 * scheme-less text.
 */
#include "ZorvelWorkspace/StoredURL.h"

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel::StoredURL {

QString absoluteString(const QUrl &url)
{
    if (!url.isLocalFile())
        return url.toString(QUrl::FullyEncoded);
    const bool isDirectory = PathUtils::isDirectoryURL(url);
    QString path = url.toLocalFile();
    // The folder flag travels separately, so "/docs//" can be cut to "/docs", while "/" stays
    // whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return PathUtils::storedAddress(path, isDirectory);
}

std::optional<QUrl> parse(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace Zorvel::StoredURL
