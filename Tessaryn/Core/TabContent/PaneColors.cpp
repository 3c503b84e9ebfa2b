/*
 * Picks a pane's two optional colours out of a theme, either one passed in or the active one that
 * the theme manager resolves; without a manager both stay unset.
 */
#include "Core/TabContent/PaneColors.h"

#include "Core/Models/HexColor.h"
#include "Core/Theme/EditorTheme.h"
#include "Core/Theme/ThemeManager.h"

namespace Tessaryn {

PaneColors PaneColors::of(const EditorTheme &theme)
{
    PaneColors colors;
    colors.background = theme.uiBgColor();
    if (!theme.variables.isEmpty())
        colors.statusBarText = colorFromHex(theme.variables.value(QStringLiteral("--text-secondary"), QStringLiteral("#666666")));
    return colors;
}

PaneColors PaneColors::active(const ThemeManager *themes)
{
    if (!themes)
        return {};
    return of(themes->resolve(themes->activeThemeID()));
}

} // namespace Tessaryn
