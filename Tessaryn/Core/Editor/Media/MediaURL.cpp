#include "Core/Editor/Media/MediaURL.h"

namespace Tessaryn::MediaURL {

QString filePath(const QUrl &url)
{
    if (url.scheme() != QLatin1String(scheme))
        return {};
    return url.path(QUrl::FullyDecoded);
}

} // namespace Tessaryn::MediaURL
