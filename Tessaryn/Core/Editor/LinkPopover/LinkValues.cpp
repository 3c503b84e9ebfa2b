/*
 * Maps link kinds to their strings and titles, tells an address from a file by its prefix, and
 * derives the name shown for a file.
 */
#include "Core/Editor/LinkPopover/LinkValues.h"

#include "Core/Models/EditorFileType.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>

namespace Tessaryn::LinkTypes {

QString rawValue(LinkType type)
{
    switch (type) {
    case LinkType::url: return QStringLiteral("url");
    case LinkType::file: return QStringLiteral("file");
    case LinkType::wiki: return QStringLiteral("wiki");
    case LinkType::embed: return QStringLiteral("embed");
    case LinkType::wikiEmbed: return QStringLiteral("wikiEmbed");
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return QStringLiteral("url");
}

bool isEmbed(LinkType type)
{
    return type == LinkType::embed || type == LinkType::wikiEmbed;
}

QString destinationModeTitle(LinkType type)
{
    switch (type) {
    case LinkType::url:
    // Both kinds share a title, so it stays the same when editing turns an address into a file.
    case LinkType::file: return QCoreApplication::translate("LinkPopoverView", "Link");
    case LinkType::wiki: return QCoreApplication::translate("LinkPopoverView", "Wikilink");
    case LinkType::embed: return QCoreApplication::translate("LinkPopoverView", "Link Embed");
    case LinkType::wikiEmbed: return QCoreApplication::translate("LinkPopoverView", "Wikilink Embed");
    }
    return QString();
}

LinkType detect(const QString &href)
{
    // Lowercasing lets "MAILTO:x" match. Text without a listed prefix, including empty text or
    // "ftp:/x" with its single slash, counts as a file.
    const QString lower = href.toLower();
    for (const char *prefix : {"http://", "https://", "mailto:", "ftp://", "file://"}) {
        if (lower.startsWith(QLatin1String(prefix)))
            return LinkType::url;
    }
    return LinkType::file;
}

QString fileDisplayName(const QUrl &file)
{
    // Built on the first call and reused afterwards.
    static const QStringList extensions(EditorFileType::extensions().begin(), EditorFileType::extensions().end());
    return Zorvel::PathUtils::stripExtension(file.fileName(QUrl::FullyDecoded), extensions);
}

} // namespace Tessaryn::LinkTypes
