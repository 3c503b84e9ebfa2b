/*
 * Sorts paths into images and videos by extension alone, without reading the file. The two sets
 * share no entry, so no path is both.
 */
#include "Core/Editor/Media/MediaExtensions.h"

#include "ZorvelFiles/PathUtils.h"

namespace Tessaryn::MediaExtensions {

namespace {
// The last component is taken first, so a dot in a folder name does not count: "/a.b/Cat.PNG"
// gives "png".
QString lowerExtension(const QString &path)
{
    return Zorvel::PathUtils::pathExtension(Zorvel::PathUtils::lastPathComponent(path)).toString().toLower();
}
} // namespace

// Entries must be lower case, or the lower-cased lookup would never match them.
const QSet<QString> &images()
{
    static const QSet<QString> set{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("svg"),
                                   QStringLiteral("tiff"), QStringLiteral("bmp")};
    return set;
}

const QSet<QString> &videos()
{
    static const QSet<QString> set{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm"),
                                   QStringLiteral("m4v"), QStringLiteral("avi")};
    return set;
}

bool isImage(const QString &path) { return images().contains(lowerExtension(path)); }
bool isVideo(const QString &path) { return videos().contains(lowerExtension(path)); }

} // namespace Tessaryn::MediaExtensions
