#pragma once

#include "Markloom/BridgeMessage.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Tessaryn {

// The link or embed the editor page has focused, as the page reports it.
struct LinkInfo {
    QString href;              // destination as written: URL, path or wiki target
    QString text;              // visible text, or the embed's alternative text / alias
    qint64 from = 0;           // start in the page's document model
    qint64 to = 0;             // end in the page's document model
    Markloom::Rect rect;       // the link's box in the view, in points
    std::optional<qint64> width; // an embed's width, when reported

    friend bool operator==(const LinkInfo &, const LinkInfo &) = default;
};

// The kind of element the link popover edits.
enum class LinkType { url, file, wiki, embed, wikiEmbed };

namespace LinkTypes {

QString rawValue(LinkType type);
bool isEmbed(LinkType type);
// The title of the target segment of the popover's mode bar, translated.
QString destinationModeTitle(LinkType type);
// `url` for a web, mail, FTP or file address (case-insensitive prefix), else `file`.
LinkType detect(const QString &href);
// The text a link to `file` shows: its name, without the extension of an editor
// document ("Notes.MD" → "Notes"; "photo.png" stays).
QString fileDisplayName(const QUrl &file);

} // namespace LinkTypes

} // namespace Tessaryn
