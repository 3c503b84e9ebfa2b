/*
 * Joins, splits and compares paths purely as text, without asking the file system.
 */
#include "Platform/PathText.h"

namespace Platform::PathText {

QString joinedPath(const QString &folder, QStringView name)
{
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (!folder.endsWith(u'/'))
        path += u'/';
    path += name;
    return path;
}

QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // Covers both a slash at 0 and none at all (-1), so /a and a both give the root.
    if (slash <= 0)
        return QStringLiteral("/");
    return path.left(slash);
}

std::pair<QString, QString> splitPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    if (slash == 0)
        return {QStringLiteral("/"), path.mid(1)};
    return {path.left(slash), path.mid(slash + 1)};
}

bool isBelow(QStringView path, QStringView folder)
{
    if (folder.endsWith(u'/')) // only the file-system root
        return path.size() > folder.size() && path.startsWith(folder);
    // Needs the slash and at least one character after it: below /a/b, /a/b/c passes, while /a/bcd
    // fails because c stands where the slash belongs.
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path[folder.size()] == u'/';
}

bool isAtOrBelow(QStringView path, QStringView folder)
{
    return path == folder || isBelow(path, folder);
}

} // namespace Platform::PathText
