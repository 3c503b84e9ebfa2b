/*
 * Maps a file to a list of icon names, and such a list to an icon. The names come from the
 * extension alone or from the item on disk; the lookup tries them in order and keeps the result in
 * a cache. That cache has no lock, so icon lookups belong to one thread.
 */
#include "Platform/FileTypeIcons.h"

#include "Platform/SymbolIcons.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace Platform {

namespace {

const QString folderName = QStringLiteral("folder");
const QString genericDataName = QStringLiteral("application-x-generic");

QStringList namesOf(const QMimeType &type)
{
    QStringList names{type.iconName(), type.genericIconName()};
    names.removeAll(QString());
    return names;
}

} // namespace

QIcon FileTypeIcons::folderIcon()
{
    return iconFromNames({QStringLiteral("inode-directory"), folderName});
}

QIcon FileTypeIcons::iconForFileName(const QString &name)
{
    // Matching by extension does not open the file, so the name need not exist on disk.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    return iconFromNames(type.isDefault() ? QStringList{genericDataName} : namesOf(type));
}

QStringList FileTypeIcons::iconNamesForFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {QStringLiteral("inode-directory"), folderName};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchDefault);
    return type.isDefault() ? QStringList{genericDataName} : namesOf(type);
}

QIcon FileTypeIcons::iconFromNames(const QStringList &names)
{
    // Rows ask on every paint: keep one icon per list of names.
    static QHash<QStringList, QIcon> cache;
    if (const auto found = cache.constFind(names); found != cache.cend())
        return *found;
    QIcon icon;
    for (const QString &name : names) {
        icon = SymbolIcons::themeIcon(name);
        if (!icon.isNull())
            break;
    }
    if (icon.isNull())
        icon = SymbolIcons::themeIcon(genericDataName);
    // The fallback, even a null icon, is stored under the requested names, so a list the theme
    // does not know is searched only once.
    cache.insert(names, icon);
    return icon;
}

} // namespace Platform
