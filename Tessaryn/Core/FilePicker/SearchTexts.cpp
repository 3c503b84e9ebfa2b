#include "Core/FilePicker/SearchTexts.h"

#include "ZorvelFiles/PathUtils.h"

namespace Tessaryn::SearchTexts {

namespace {

QStringView withoutTrailingSlash(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString pathOf(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded);
}

QStringView parentOf(QStringView path)
{
    path = withoutTrailingSlash(path);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? path.left(1) : path.left(slash);
}

QStringView nameOf(QStringView path)
{
    path = withoutTrailingSlash(path);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QStringView relativeFolder(QStringView parent, QStringView rootPath)
{
    if (parent == rootPath)
        return parent.left(0);
    // A root written with a trailing "/" (the file-system root) shows its folders whole.
    if (!rootPath.endsWith(u'/') && Zorvel::PathUtils::isBelow(parent, rootPath))
        return parent.mid(rootPath.size() + 1);
    return parent;
}

QString recentFolder(QStringView parent, const QString *rootPath, const QString &homePath)
{
    if (rootPath) {
        const QStringView relative = relativeFolder(parent, *rootPath);
        if (!relative.isEmpty())
            return relative.toString();
    }
    return abbreviatingHome(parent, homePath);
}

QString abbreviatingHome(QStringView path, QStringView homePath)
{
    // Only a leading home folder that ends at a path boundary: "/home/al" must not turn
    // "/home/alice/x" into "~ice/x", nor a home path further inside be replaced.
    while (homePath.size() > 1 && homePath.endsWith(u'/'))
        homePath.chop(1);
    if (homePath.isEmpty() || homePath == u"/" || !path.startsWith(homePath))
        return path.toString();
    if (path.size() == homePath.size())
        return QStringLiteral("~");
    if (path[homePath.size()] != u'/')
        return path.toString();
    return QStringLiteral("~") + path.mid(homePath.size()).toString();
}

} // namespace Tessaryn::SearchTexts
