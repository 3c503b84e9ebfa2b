#include "App/Window/WindowBackgroundSetter.h"

#include "Core/Models/HexColor.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/WindowLooks.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/GlassBackdrop.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

namespace Tessaryn {

namespace {

QColor blend(const QColor &below, const QColor &above, double share)
{
    // Two opaque colours mixed as the backdrop composes its tint: `share` of the upper one.
    return GlassBackdrop::composed(below, above, 1.0 - share);
}

// The theme's light or dark look as a palette: its background and text colours over
// the system palette, so a dark theme never leaves dark text on a dark window.
QPalette themedPalette(const EditorTheme &theme, const QPalette &system, const QColor &background)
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

} // namespace

WindowBackgroundSetter::WindowBackgroundSetter(QWidget *window, ActiveTheme &theme, WorkspaceState *workspaceState)
    : QObject(window)
    , m_window(window)
    , m_theme(&theme)
    , m_workspaceState(workspaceState)
    , m_systemPalette(QApplication::palette())
{
    connect(&theme, &ActiveTheme::changed, this, &WindowBackgroundSetter::apply);
    apply();
}

std::optional<QColor> WindowBackgroundSetter::backgroundColor(const EditorTheme &theme, const QColor &windowColor)
{
    if (const std::optional<double> transparency = WindowLooks::glassTransparency(theme)) {
        // No glass material here: the tint lies over the plain window colour.
        const QColor tint = WindowLooks::glassTint(theme).value_or(windowColor);
        return GlassBackdrop::composed(windowColor, tint, std::clamp(*transparency, 0.0, 1.0));
    }
    return theme.uiBgColor();
}

std::optional<int> WindowBackgroundSetter::toolbarIconSize(const QString &toolbarStyle)
{
    if (toolbarStyle == QLatin1String("unifiedCompact"))
        return 16;
    return std::nullopt;
}

void WindowBackgroundSetter::apply()
{
    if (!m_window || !m_theme)
        return;
    const EditorTheme &theme = m_theme->theme();
    const std::optional<QColor> background = backgroundColor(theme, m_systemPalette.color(QPalette::Window));
    // A theme without colours leaves the system's look.
    const QPalette palette = background ? themedPalette(theme, m_systemPalette, *background) : m_systemPalette;
    if (m_window->palette() != palette)
        m_window->setPalette(palette);

    if (auto *mainWindow = qobject_cast<QMainWindow *>(m_window.data())) {
        const AppSettings &settings = m_workspaceState ? m_workspaceState->settings() : AppSettings::standard();
        const QString style = settings.value(AppSettings::keys().toolbarStyle);
        const std::optional<int> side = toolbarIconSize(style);
        for (QToolBar *toolBar : mainWindow->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
            if (side && toolBar->iconSize() != QSize(*side, *side))
                toolBar->setIconSize(QSize(*side, *side));
        }
    }
}

} // namespace Tessaryn
