/*
 * Maps each icon style to its stored text and its display text through one constant table, so both
 * directions of the conversion use the same rows. The current style takes the string from the user
 * defaults through the same lookup.
 */
#include "ZorvelWorkspace/Plugins/Icon/FileIconStyle.h"

#include "Platform/UserDefaults.h"

namespace Zorvel::FileIconStyles {

namespace {

struct StyleInfo {
    FileIconStyle style;
    const char *raw;
    const char *label;
};

// The order of the rows is the order allCases() returns. Both texts are read as Latin-1, so other
// characters would come out garbled.
constexpr StyleInfo table[] = {
    {FileIconStyle::symbols, "symbols", "Symbols"},
    {FileIconStyle::symbolsWithTypeFallback, "symbolsWithTypeFallback", "Symbols + Type"},
    {FileIconStyle::fileIcons, "fileIcons", "File Icons"},
};

const StyleInfo &info(FileIconStyle style)
{
    for (const StyleInfo &entry : table) {
        if (entry.style == style)
            return entry;
    }
    // Each enumerator has a row, so only a value cast from outside the enum gets here. The index
    // must stay on the symbolsWithTypeFallback row to agree with the default in current().
    return table[1];
}

} // namespace

QList<FileIconStyle> allCases()
{
    QList<FileIconStyle> cases;
    for (const StyleInfo &entry : table)
        cases.append(entry.style);
    return cases;
}

QString rawValue(FileIconStyle style)
{
    return QString::fromLatin1(info(style).raw);
}

std::optional<FileIconStyle> fromRawValue(const QString &raw)
{
    for (const StyleInfo &entry : table) {
        if (raw == QLatin1String(entry.raw))
            return entry.style;
    }
    return std::nullopt;
}

QString label(FileIconStyle style)
{
    return QString::fromLatin1(info(style).label);
}

FileIconStyle current()
{
    return fromRawValue(Platform::UserDefaults::standard().string(defaultsKey))
        .value_or(FileIconStyle::symbolsWithTypeFallback);
}

} // namespace Zorvel::FileIconStyles
