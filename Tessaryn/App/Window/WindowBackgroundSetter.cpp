/*
 * Carries the active theme and the stored toolbar style over to one window. A theme change runs
 * apply(), which refreshes the palette helper and then sizes the toolbars' icons. The colours are
 * worked out in the callback handed to that helper at construction, from the theme and the
 * application's palette.
 */
#include "App/Window/WindowBackgroundSetter.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/WindowLooks.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/GlassBackdrop.h"
#include "UI/Theme/ThemedWindowPalette.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

namespace Tessaryn {

WindowBackgroundSetter::WindowBackgroundSetter(QWidget *window, ActiveTheme &theme, WorkspaceState *workspaceState)
    : QObject(window)
    , m_window(window)
    , m_theme(&theme)
    , m_workspaceState(workspaceState)
    , m_palette(new ThemedWindowPalette(window, [theme = QPointer<ActiveTheme>(&theme)](const QPalette &application)
                                            -> std::optional<ThemedWindowPalette::Colours> {
        // The callback holds its own guarded pointer: with the theme gone it answers none, as for
        // a theme without colours.
        if (!theme)
            return std::nullopt;
        const std::optional<QColor> background = backgroundColor(theme->theme(), application.color(QPalette::Window));
        // A theme without colours leaves the application's look.
        if (!background)
            return std::nullopt;
        return ThemedWindowPalette::Colours{theme->theme(), *background};
    }))
{
    connect(&theme, &ActiveTheme::changed, this, &WindowBackgroundSetter::apply);
    // The signal tells only of later changes, so the present theme is applied here.
    apply();
}

std::optional<QColor> WindowBackgroundSetter::backgroundColor(const EditorTheme &theme, const QColor &windowColor)
{
    // Glass is asked about first: a theme that has a transparency never gets as far as its own
    // background.
    if (const std::optional<double> transparency = WindowLooks::glassTransparency(theme)) {
        // No glass material here: the tint lies over the plain window colour.
        const QColor tint = WindowLooks::glassTint(theme).value_or(windowColor);
        // Kept within 0 to 1, so a stored 1.3 counts as 1.0.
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
    m_palette->refresh();

    if (auto *mainWindow = qobject_cast<QMainWindow *>(m_window.data())) {
        // Without a workspace state the standard settings are read.
        const AppSettings &settings = m_workspaceState ? m_workspaceState->settings() : AppSettings::standard();
        const QString style = settings.value(AppSettings::keys().toolbarStyle);
        const std::optional<int> side = toolbarIconSize(style);
        // Only the window's own toolbars: one deeper inside its content keeps its icon size.
        for (QToolBar *toolBar : mainWindow->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
            if (side && toolBar->iconSize() != QSize(*side, *side))
                toolBar->setIconSize(QSize(*side, *side));
        }
    }
}

} // namespace Tessaryn
