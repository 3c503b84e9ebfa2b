/*
 * Derives window colours from a theme's variables: glass transparency, tab bar colours, backdrop
 * tint and outline text. The tab bar takes its decision from glassTransparency(), so both agree on
 * when a theme is translucent.
 */
#include "Core/Theme/WindowLooks.h"

#include "Core/Models/HexColor.h"

namespace Tessaryn::WindowLooks {

namespace {
const QString glassKey = QStringLiteral("--ui-glass-transparency");
const QString backgroundKey = QStringLiteral("--bg-color");
} // namespace

std::optional<double> glassTransparency(const EditorTheme &theme)
{
    const std::optional<double> value = themeNumber(theme.variables.value(glassKey, QStringLiteral("0")));
    // A value of 30 passes and gives 0.3, while 0, a negative number or text that is no number
    // means no glass.
    if (!value || *value / 100.0 <= 0.0)
        return std::nullopt;
    return *value / 100.0;
}

Panorel::PanorelConfiguration::Appearance::ChromeColors tabBarChromeColors(const EditorTheme &theme)
{
    Panorel::PanorelConfiguration::Appearance::ChromeColors colors;
    colors.translucent = glassTransparency(theme).has_value();
    if (!colors.translucent)
        colors.backgroundHex = theme.variables.value(backgroundKey, QStringLiteral("#ffffff"));
    return colors;
}

std::optional<QColor> glassTint(const EditorTheme &theme)
{
    return colorFromHex(theme.variables.value(backgroundKey, QStringLiteral("#ffffff")));
}

std::optional<QColor> outlineTextColor(const EditorTheme &theme)
{
    // Without this early return a theme with no variables would get the "#1a1a1a" default instead
    // of leaving the choice to the caller.
    if (theme.variables.isEmpty())
        return std::nullopt;
    return colorFromHex(theme.variables.value(QStringLiteral("--text-color"), QStringLiteral("#1a1a1a")));
}

} // namespace Tessaryn::WindowLooks
