#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What the icon picker offers: emoji, from the system's Unicode data, and
// symbol names, from a fixed table. Built once per process on first use.
namespace Zorvel::IconCatalogue {

// The 14 emoji shown first, in order (the heart is two scalars).
const QStringList &curatedEmoji();
const QSet<QString> &curatedEmojiSet();
// Every one-scalar emoji with emoji presentation, skin-tone modifiers left
// out, in scalar order across the picker's ranges.
const QStringList &allEmoji();
// The curated emoji, then the rest of `allEmoji` in its order.
const QStringList &orderedEmoji();
// The lower-cased Unicode name of a one-scalar emoji ("fire"); any other
// text is its own name.
QString emojiName(const QString &emoji);
// The symbol names the picker offers, in display order.
const QStringList &allSymbols();

// The search results: entries whose name contains the lower-cased query,
// case-insensitively; emoji in `allEmoji` order, symbols in table order.
QStringList filteredEmoji(const QString &searchText);
QStringList filteredSymbols(const QString &searchText);

} // namespace Zorvel::IconCatalogue
