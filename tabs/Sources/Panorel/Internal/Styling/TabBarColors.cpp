/*
 * Chooses tab bar colours from the appearance and the palette. Most rules ask for a usable custom
 * background first and derive contrasting or shifted colours from it; if there is none, they fall
 * back to a palette role. Nothing is stored between calls except the default corner radius.
 */
#include "Panorel/Internal/Styling/TabBarColors.h"

#include "Panorel/Internal/Styling/PanorelHexColor.h"

#include <QVersionNumber>

namespace Panorel {

namespace TabBarColors {

namespace {

// The chrome background when it counts: not translucent, present and parsable.
std::optional<QColor> customBackground(const Appearance &appearance)
{
    // Translucent, missing and unparsable backgrounds all give none, so callers need a single
    // fallback.
    const auto &chrome = appearance.chromeColors;
    if (chrome.translucent || !chrome.backgroundHex)
        return std::nullopt;
    return HexColor::resolve(*chrome.backgroundHex);
}

QColor atOpacity(QColor color, qreal opacity)
{
    // Multiplies the alpha already present, unlike withAlpha, which replaces it: 0.5 at opacity
    // 0.6 becomes 0.3.
    color.setAlphaF(color.alphaF() * float(opacity));
    return color;
}

QColor label(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondaryLabel(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

// Black or white with the given alpha, against a light or dark background.
QColor foreground(const QColor &background, qreal lightAlpha, qreal darkAlpha)
{
    return HexColor::isLight(background) ? HexColor::withAlpha(Qt::black, lightAlpha)
                                         : HexColor::withAlpha(Qt::white, darkAlpha);
}

} // namespace

QColor hoveredTabTint(const QPalette &palette)
{
    return atOpacity(label(palette), 0.06);
}

QColor barBackground(const Appearance &appearance, const QPalette &palette)
{
    // Translucency needs its own test: customBackground reports it as none, which would lead to
    // the palette's window colour below.
    if (appearance.chromeColors.translucent)
        return Qt::transparent;
    if (const auto background = customBackground(appearance))
        return *background;
    return palette.color(QPalette::Window);
}

QColor nsColorPaneBackground(const Appearance &appearance, const QPalette &palette)
{
    if (appearance.chromeColors.translucent)
        return Qt::transparent;
    if (const auto background = customBackground(appearance))
        return *background;
    return palette.color(QPalette::Base);
}

QColor effectiveTextColor(const Appearance &appearance, bool secondary, const QPalette &palette)
{
    // Secondary text is fainter than primary, with slightly more alpha on dark backgrounds (0.68)
    // than on light ones (0.62).
    if (const auto background = customBackground(appearance))
        return secondary ? foreground(*background, 0.62, 0.68) : foreground(*background, 0.82, 0.82);
    return secondary ? secondaryLabel(palette) : label(palette);
}

QColor nsColorSplitActionIcon(const Appearance &appearance, bool isPressed, const QPalette &palette)
{
    // Pressing switches the icon from the secondary to the primary text colour, hence the
    // negation.
    return effectiveTextColor(appearance, !isPressed, palette);
}

QColor hoveredTabBackground(const Appearance &appearance, const QPalette &palette)
{
    if (const auto background = customBackground(appearance)) {
        // The shift goes towards more contrast. "#333333" has components of 0.2 and counts as
        // dark, so it becomes 0.27. The alpha is then set to 0.78, whatever the background's own
        // alpha was.
        const QColor shifted = HexColor::isLight(*background) ? HexColor::darken(*background, 0.03)
                                                              : HexColor::lighten(*background, 0.07);
        return HexColor::withAlpha(shifted, 0.78);
    }
    return atOpacity(palette.color(QPalette::Base), 0.5);
}

QColor nsColorSeparator(const Appearance &appearance, const QPalette &palette)
{
    // An explicit border colour wins even when the chrome is translucent, and keeps its own alpha.
    // One that cannot be parsed falls through to the derived colours.
    if (const auto &border = appearance.chromeColors.borderHex) {
        if (const auto color = HexColor::resolve(*border))
            return *color;
    }
    if (const auto background = customBackground(appearance)) {
        return HexColor::isLight(*background) ? HexColor::withAlpha(HexColor::darken(*background, 0.12), 0.26)
                                              : HexColor::withAlpha(HexColor::lighten(*background, 0.16), 0.36);
    }
    return palette.color(QPalette::Mid);
}

QColor dirtyIndicator(const Appearance &appearance, const QPalette &palette)
{
    // The text colour already has alpha 0.82 here, so the indicator ends at 0.82 × 0.72, about
    // 0.59.
    if (customBackground(appearance))
        return atOpacity(effectiveTextColor(appearance, false, palette), 0.72);
    return atOpacity(label(palette), 0.6);
}

} // namespace TabBarColors

namespace TabBarMetrics {

qreal barCornerRadius(const QVersionNumber &systemVersion)
{
    // Version 26.1 gives 15 and 25.9 gives 14.
    return systemVersion.normalized() >= QVersionNumber(26) ? 15 : 14;
}

qreal barCornerRadius()
{
    // Version 0 sorts below 26, which selects 14.
    static const qreal radius = barCornerRadius(QVersionNumber(0));
    return radius;
}

} // namespace TabBarMetrics

} // namespace Panorel
