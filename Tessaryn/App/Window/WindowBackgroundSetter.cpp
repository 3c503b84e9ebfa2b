#include "App/Window/WindowBackgroundSetter.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ActiveTheme.h"
#include "Core/Theme/ThemedPalette.h"
#include "Core/Theme/WindowLooks.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/GlassBackdrop.h"

#include <QApplication>
#include <QMainWindow>
#include <QToolBar>

namespace Tessaryn {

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
    const QPalette palette = background ? ThemedPalette::over(m_systemPalette, theme, *background) : m_systemPalette;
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
