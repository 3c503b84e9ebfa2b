/*
 * Reads colours and sample fonts out of a theme's variable map, with a default for each missing
 * variable. The three font functions work alike: they take the leading family of a font stack,
 * scale the shared base size, and turn generic system names into a font kind instead of a family
 * name. Nothing is cached, so a result reflects the map passed in.
 */
#include "Core/Theme/ThemePreviewStyle.h"

#include "Core/Models/HexColor.h"
#include "Core/Theme/ThemeEditorValues.h"
#include "Core/Theme/ThemeFonts.h"

namespace Tessaryn::ThemePreviewStyle {

namespace {
const QString systemStack = QStringLiteral("-apple-system, BlinkMacSystemFont, sans-serif");
const QString monoStack = QStringLiteral("\"SF Mono\", Menlo, Monaco, monospace");

// These two CSS names stand for the desktop's font and are not families to look up, so they must
// become Kind::system. The comparison is case-sensitive.
bool namesSystemFont(const QString &family)
{
    return family == u"-apple-system" || family == u"BlinkMacSystemFont";
}
} // namespace

QColor colorOf(const Variables &variables, const QString &key, const QString &defaultText, const QColor &fallback)
{
    return colorFromHex(variables.value(key, defaultText)).value_or(fallback);
}

QColor colorOf(const Variables &variables, const QString &key, const QString &secondKey, const QString &defaultText,
               const QColor &fallback)
{
    return colorOf(variables, variables.contains(key) ? key : secondKey, defaultText, fallback);
}

PreviewFont headingFont(const Variables &variables)
{
    const QString family = ThemeFonts::leadingFamily(variables.value(QStringLiteral("--font-heading"), systemStack));
    const double size = ThemeEditorValues::previewBaseFontSize(variables);
    if (namesSystemFont(family))
        return {PreviewFont::Kind::system, {}, size, true};
    return {PreviewFont::Kind::named, family, size, true};
}

PreviewFont bodyFont(const Variables &variables)
{
    const QString family = ThemeFonts::leadingFamily(variables.value(QStringLiteral("--font-body"), systemStack));
    // A base size of 16 gives body text of 12.
    const double size = ThemeEditorValues::previewBaseFontSize(variables) * 0.75;
    if (namesSystemFont(family))
        return {PreviewFont::Kind::system, {}, size, false};
    return {PreviewFont::Kind::named, family, size, false};
}

PreviewFont monoFont(const Variables &variables)
{
    const QString family = ThemeFonts::leadingFamily(variables.value(QStringLiteral("--font-mono"), monoStack));
    const double size = ThemeEditorValues::previewBaseFontSize(variables) * 0.7;
    // Only "SF Mono" becomes the desktop's fixed font, and it also leads monoStack, the default; a
    // family such as Menlo is kept by name.
    if (family == u"SF Mono")
        return {PreviewFont::Kind::systemMonospace, {}, size, false};
    return {PreviewFont::Kind::named, family, size, false};
}

} // namespace Tessaryn::ThemePreviewStyle
