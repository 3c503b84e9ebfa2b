#include "Core/Theme/ThemedPalette.h"

#include "Core/Models/HexColor.h"

namespace Tessaryn::ThemedPalette {

namespace {

// `share` of the upper colour (of its opaque part) over the lower one.
QColor blend(const QColor &below, const QColor &above, double share)
{
    const double a = share * above.alphaF();
    const auto mix = [a](double over, double under) { return float(over * a + under * (1.0 - a)); };
    return QColor::fromRgbF(mix(above.redF(), below.redF()), mix(above.greenF(), below.greenF()),
                            mix(above.blueF(), below.blueF()));
}

} // namespace

QPalette over(const QPalette &system, const EditorTheme &theme, const QColor &background)
{
    QPalette palette = system;
    const bool dark = theme.isDark();
    const QColor text = colorFromHex(theme.variables.value(QStringLiteral("--text-color")))
                            .value_or(dark ? QColor(0xe6, 0xe6, 0xe6) : QColor(0x1a, 0x1a, 0x1a));
    const QColor base = dark ? background.lighter(115) : background;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, background);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, base.darker(105));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, dark ? background.lighter(130) : background.darker(104));
        palette.setColor(group, QPalette::ButtonText, text);
        // Separators and frames: a step away from the background, towards the text.
        palette.setColor(group, QPalette::Mid, blend(background, text, 0.2));
        palette.setColor(group, QPalette::Midlight, blend(background, text, 0.1));
        palette.setColor(group, QPalette::Dark, blend(background, text, 0.35));
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        QColor placeholder = text;
        placeholder.setAlphaF(0.55f);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, background);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    return palette;
}

} // namespace Tessaryn::ThemedPalette
