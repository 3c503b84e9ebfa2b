/*
 * Decides whether a URL falls under a moved or deleted path, and what it reads after a move.
 * Matching compares URL texts, while rewriting compares decoded paths, so the two can differ for
 * the same URL. Neither changes the scope.
 */
#include "Panorel/Public/ResourceScope.h"

#include "Panorel/Public/Types/JsonFields.h"
#include "Platform/FileURLs.h"
#include "Platform/PathText.h"

namespace Panorel {

namespace FileURLs = Platform::FileURLs;

// Scopes compare whole URL texts, both sides written the same way.
using Json::urlText;

std::function<bool(const QUrl &)> ResourceScope::matcher() const
{
    if (m_kind == Kind::Exact) {
        const QString reference = urlText(FileURLs::fileURL(m_path, false));
        return [reference](const QUrl &url) { return urlText(url) == reference; };
    }
    const QString prefix = urlText(FileURLs::fileURL(m_path, true));
    // For /a/b this matches the folder itself and /a/b/c, but not /a/bc, since the prefix keeps
    // its slash.
    const QString folder = prefix.chopped(1);
    return [prefix, folder](const QUrl &url) {
        const QString text = urlText(url);
        return text == folder || text.startsWith(prefix);
    };
}

bool ResourceScope::covers(const QUrl &url) const
{
    return matcher()(url);
}

std::optional<QUrl> ResourceScope::rewriting(const QUrl &url, const QString &newPath) const
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = FileURLs::pathOf(url);
    QString result;
    if (path == m_path) {
        result = newPath;
    } else if (m_kind == Kind::Subtree && !m_path.endsWith(u'/') && Platform::PathText::isBelow(path, m_path)) {
        // With /a/b moved to /x, /a/b/c.txt becomes /x/c.txt.
        result = newPath + path.mid(m_path.size());
    } else {
        return std::nullopt;
    }
    return FileURLs::fileURL(result, FileURLs::isDirectoryURL(url));
}

} // namespace Panorel
