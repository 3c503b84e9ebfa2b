/*
 * Builds Qt palettes for a theme or for a requested light or dark appearance by replacing selected
 * roles of the system palette. The public over() picks the text colour and passes it to the
 * private over(), which derives fields, buttons and frames from text and background.
 * forAppearance() runs the same private step with fixed greys, then adds disabled and link
 * colours. Roles not set here, such as Highlight, keep the system's value.
 */
#include "Core/Theme/ThemedPalette.h"

#include "Core/Models/HexColor.h"

namespace Tessaryn::ThemedPalette {

namespace {

// `share` of the upper colour (of its opaque part) over the lower one.
QColor blend(const QColor &below, const QColor &above, double share)
{
    // The upper colour's own alpha scales the share: 0.2 of a text colour with alpha 0.5 mixes in
    // only 0.1 of it. The lower colour's alpha is not read, and the result is opaque.
    const double a = share * above.alphaF();
    const auto mix = [a](double over, double under) { return float(over * a + under * (1.0 - a)); };
    return QColor::fromRgbF(mix(above.redF(), below.redF()), mix(above.greenF(), below.greenF()),
                            mix(above.blueF(), below.blueF()));
}

QColor defaultText(bool dark)
{
    return dark ? QColor(0xe6, 0xe6, 0xe6) : QColor(0x1a, 0x1a, 0x1a);
}

bool isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 128 splits it in half; the active window colour alone
    // decides.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

QPalette over(const QPalette &system, bool dark, const QColor &text, const QColor &background)
{
    QPalette palette = system;
    const QColor base = dark ? background.lighter(115) : background;
    // Disabled is left out of this loop, so its text roles stay the system's unless the caller
    // sets them, as forAppearance() does.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, base.darker(105));
        palette.setColor(group, QPalette::Text, text);
        // Qt's factors are percentages of the HSV value: lighter(130) turns a value of 100 into
        // 130, and darker(104) divides it by 1.04.
        palette.setColor(group, QPalette::Button, dark ? background.lighter(130) : background.darker(104));
        palette.setColor(group, QPalette::ButtonText, text);
        // Separators and frames: a step away from the background, towards the text.
        palette.setColor(group, QPalette::Mid, blend(background, text, 0.2));
        palette.setColor(group, QPalette::Midlight, blend(background, text, 0.1));
        palette.setColor(group, QPalette::Dark, blend(background, text, 0.35));
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        QColor placeholder = text;
        // Alpha instead of a blended colour lets the placeholder fade into whatever field colour
        // lies under it.
        placeholder.setAlphaF(0.55f);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    // Backgrounds must change for disabled widgets too, or they would show the system's colour as
    // patches in the themed window.
    palette.setColor(QPalette::Disabled, QPalette::Window, background);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    return palette;
}

} // namespace

QPalette over(const QPalette &system, const EditorTheme &theme, const QColor &background)
{
    const bool dark = theme.isDark();
    const QColor text = colorFromHex(theme.variables.value(QStringLiteral("--text-color"))).value_or(defaultText(dark));
    return over(system, dark, text, background);
}

std::optional<bool> prefersDark(const EditorTheme &theme)
{
    if (theme.variables.isEmpty())
        return std::nullopt;
    return theme.isDark();
}

QPalette forAppearance(const QPalette &system, std::optional<bool> dark)
{
    // With no wish, or a system that already matches, the palette goes back untouched, disabled
    // and link colours included.
    if (!dark || *dark == isDarkPalette(system))
        return system;
    const QColor background = *dark ? QColor(0x2d, 0x2d, 0x2d) : QColor(0xef, 0xef, 0xef);
    const QColor text = defaultText(*dark);
    QPalette palette = over(system, *dark, text, background);
    // Disabled controls: fainter than enabled ones on this background, not the system's
    // grey, which was made for the other appearance.
    const QColor faint = blend(background, text, 0.45);
    // In the dark palette each channel comes to about 128: 230 × 0.45 + 45 × 0.55.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, faint);
    // Copies the button shade that over() has just worked out for Active, so it has to follow that
    // call.
    palette.setColor(QPalette::Disabled, QPalette::Button, palette.color(QPalette::Active, QPalette::Button));
    // Links in a blue that reads on this background.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Link, *dark ? QColor(0x6c, 0xb4, 0xff) : QColor(0x00, 0x57, 0xae));
        palette.setColor(group, QPalette::LinkVisited, *dark ? QColor(0xc0, 0x9c, 0xff) : QColor(0x6f, 0x3f, 0xb0));
    }
    return palette;
}

} // namespace Tessaryn::ThemedPalette
