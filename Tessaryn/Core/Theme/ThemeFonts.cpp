/*
 * Holds two fixed font tables and a small parser for CSS font-family text. The tables are
 * function-local statics, built on first use and shared afterwards, so the returned set reference
 * stays valid. The stack lookup goes from a font name to a stack, and the parser goes back from a
 * stack to its first family. ThemeManager combines that parser with the family set to work out a
 * theme's "--google-fonts" value.
 */
#include "Core/Theme/ThemeFonts.h"

#include <QHash>

namespace Tessaryn {

const QSet<QString> &ThemeFonts::googleFonts()
{
    // ThemeManager looks up the parsed leading family here by exact, case-sensitive match, so a
    // spelling that differs from the stacks below would drop the family from "--google-fonts".
    static const QSet<QString> families{
        QStringLiteral("Fraunces"), QStringLiteral("Newsreader"), QStringLiteral("Lora"), QStringLiteral("Source Serif 4"),
        QStringLiteral("Instrument Serif"), QStringLiteral("Crimson Pro"), QStringLiteral("Inter"), QStringLiteral("Literata"),
        QStringLiteral("Merriweather"), QStringLiteral("JetBrains Mono"), QStringLiteral("Fira Code"),
        QStringLiteral("Source Code Pro"), QStringLiteral("IBM Plex Mono"), QStringLiteral("Space Mono"),
        QStringLiteral("Inconsolata")};
    return families;
}

QString ThemeFonts::cssFontFamily(const QString &name)
{
    // "System" and "System Mono" do not survive the way back: leadingFamily() gives
    // "-apple-system" and "SF Mono" for their stacks.
    static const QHash<QString, QString> stacks{
        {QStringLiteral("System"), QStringLiteral("-apple-system, BlinkMacSystemFont, sans-serif")},
        {QStringLiteral("System Mono"), QStringLiteral("\"SF Mono\", Menlo, Monaco, monospace")},
        {QStringLiteral("Fraunces"), QStringLiteral("\"Fraunces\", Georgia, serif")},
        {QStringLiteral("Newsreader"), QStringLiteral("\"Newsreader\", Baskerville, serif")},
        {QStringLiteral("Lora"), QStringLiteral("\"Lora\", Georgia, serif")},
        {QStringLiteral("Source Serif 4"), QStringLiteral("\"Source Serif 4\", Palatino, serif")},
        {QStringLiteral("Instrument Serif"), QStringLiteral("\"Instrument Serif\", Georgia, serif")},
        {QStringLiteral("Crimson Pro"), QStringLiteral("\"Crimson Pro\", Charter, Georgia, serif")},
        {QStringLiteral("Inter"), QStringLiteral("\"Inter\", -apple-system, BlinkMacSystemFont, sans-serif")},
        {QStringLiteral("Literata"), QStringLiteral("\"Literata\", Charter, Georgia, serif")},
        {QStringLiteral("Merriweather"), QStringLiteral("\"Merriweather\", Georgia, serif")},
        {QStringLiteral("JetBrains Mono"), QStringLiteral("\"JetBrains Mono\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("Fira Code"), QStringLiteral("\"Fira Code\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("Source Code Pro"), QStringLiteral("\"Source Code Pro\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("IBM Plex Mono"), QStringLiteral("\"IBM Plex Mono\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("Space Mono"), QStringLiteral("\"Space Mono\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("Inconsolata"), QStringLiteral("\"Inconsolata\", \"SF Mono\", Menlo, monospace")},
        {QStringLiteral("New York"), QStringLiteral("\"New York\", Georgia, serif")},
        {QStringLiteral("Georgia"), QStringLiteral("Georgia, \"Times New Roman\", serif")},
        {QStringLiteral("Palatino"), QStringLiteral("Palatino, \"Palatino Linotype\", serif")},
        {QStringLiteral("Charter"), QStringLiteral("Charter, Georgia, serif")},
        {QStringLiteral("Baskerville"), QStringLiteral("Baskerville, \"Baskerville Old Face\", serif")},
        {QStringLiteral("Avenir Next"), QStringLiteral("\"Avenir Next\", Avenir, sans-serif")},
        {QStringLiteral("Helvetica Neue"), QStringLiteral("\"Helvetica Neue\", Helvetica, Arial, sans-serif")},
        {QStringLiteral("SF Mono"), QStringLiteral("\"SF Mono\", Menlo, Monaco, monospace")},
        {QStringLiteral("Menlo"), QStringLiteral("Menlo, Monaco, \"Courier New\", monospace")},
    };
    // An unlisted name comes back quoted but with no generic family such as serif after it.
    const auto found = stacks.constFind(name);
    return found != stacks.constEnd() ? *found : u'"' + name + u'"';
}

QString ThemeFonts::leadingFamily(const QString &stack)
{
    // Text without a comma is taken whole. For "Source Serif 4", Palatino, serif the steps leave
    // the quoted first entry, then Source Serif 4.
    QString first = stack.section(u',', 0, 0);
    // The isEmpty() test must come first, since front() and back() need a non-empty string; an
    // entry of blanks alone ends up empty.
    while (!first.isEmpty() && (first.front() == u' ' || first.front() == u'\t'))
        first.remove(0, 1);
    while (!first.isEmpty() && (first.back() == u' ' || first.back() == u'\t'))
        first.chop(1);
    // Quotes go after the trimming, so blanks just inside them are kept as part of the name.
    first.remove(u'"');
    return first;
}

} // namespace Tessaryn
