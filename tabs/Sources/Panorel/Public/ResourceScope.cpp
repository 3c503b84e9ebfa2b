#include "Panorel/Public/ResourceScope.h"

#include "Panorel/Internal/Navigation/FileURLText.h"

namespace Panorel {

std::function<bool(const QUrl &)> ResourceScope::matcher() const
{
    if (m_kind == Kind::Exact) {
        const QString reference = FileURLText::absoluteString(FileURLText::fileURL(m_path, false));
        return [reference](const QUrl &url) { return FileURLText::absoluteString(url) == reference; };
    }
    const QString prefix = FileURLText::absoluteString(FileURLText::fileURL(m_path, true));
    const QString folder = prefix.chopped(1);
    return [prefix, folder](const QUrl &url) {
        const QString text = FileURLText::absoluteString(url);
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
    const QString path = FileURLText::decodedPath(url);
    QString result;
    if (path == m_path) {
        result = newPath;
    } else if (m_kind == Kind::Subtree && path.startsWith(m_path + QLatin1Char('/'))) {
        result = newPath + path.mid(m_path.size());
    } else {
        return std::nullopt;
    }
    return FileURLText::fileURL(result, FileURLText::hasDirectoryPath(url));
}

} // namespace Panorel
