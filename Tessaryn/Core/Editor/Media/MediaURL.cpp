/*
 * Turns an absolute file path into a media URL and back, handling the path in decoded form so that
 * percent signs survive the trip.
 */
#include "Core/Editor/Media/MediaURL.h"

namespace Tessaryn::MediaURL {

QString filePath(const QUrl &url)
{
    if (url.scheme() != QLatin1String(scheme))
        return {};
    return url.path(QUrl::FullyDecoded);
}

QUrl forFile(const QString &absolutePath, const QString &urlScheme)
{
    QUrl url;
    url.setScheme(urlScheme);
    url.setHost(QStringLiteral(""));
    url.setPath(absolutePath, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

} // namespace Tessaryn::MediaURL
