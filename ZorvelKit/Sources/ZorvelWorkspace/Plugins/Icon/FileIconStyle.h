#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace Zorvel {

// How the sidebar draws items that carry no custom icon: a symbol from a short
// table (a plain document for the rest), that table with the file-type icon for
// the rest, or every item's icon as the file manager shows it.
enum class FileIconStyle { symbols, symbolsWithTypeFallback, fileIcons };

namespace FileIconStyles {
inline const QString defaultsKey = QStringLiteral("zorvel.fileIconStyle");

QList<FileIconStyle> allCases();
QString rawValue(FileIconStyle style);
// Exactly the three raw values, case-sensitive.
std::optional<FileIconStyle> fromRawValue(const QString &raw);
// The style's display text, shown as it is.
QString label(FileIconStyle style);
// The style stored in the user defaults, read afresh on every call; anything
// but a raw value reads as `symbolsWithTypeFallback`.
FileIconStyle current();
} // namespace FileIconStyles

} // namespace Zorvel
