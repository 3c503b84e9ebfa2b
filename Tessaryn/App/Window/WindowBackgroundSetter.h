#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace Tessaryn {

class ActiveTheme;
class ThemedWindowPalette;
class WorkspaceState;
struct EditorTheme;

// Keeps a main window's platform side in step with the active theme: colours
// the window's background after the theme (the glass backdrop under a glass theme),
// gives it the theme's colours over the application's look (ThemedWindowPalette), and
// applies the stored toolbar style.
// Changes are applied only where they differ from what the window has.
class WindowBackgroundSetter : public QObject {
    Q_OBJECT
public:
    WindowBackgroundSetter(QWidget *window, ActiveTheme &theme, WorkspaceState *workspaceState);

    // Runs the steps for the current theme and "toolbarStyle".
    void apply();
    // The window's background colour for a theme: its own background, the glass
    // backdrop (the tint laid over the window colour) under glass, none for a theme
    // without colours.
    static std::optional<QColor> backgroundColor(const EditorTheme &theme, const QColor &windowColor);
    // The toolbar icon side for a stored "toolbarStyle": 16 for "unifiedCompact", else none (the style's own).
    static std::optional<int> toolbarIconSize(const QString &toolbarStyle);

private:
    QPointer<QWidget> m_window;
    QPointer<ActiveTheme> m_theme;
    QPointer<WorkspaceState> m_workspaceState;
    ThemedWindowPalette *m_palette;
};

} // namespace Tessaryn
