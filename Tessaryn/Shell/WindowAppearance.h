#pragma once

#include <QObject>
#include <QPalette>

namespace Tessaryn {

class ActiveTheme;
class ThemeManager;

// The one place that sets the application's look, for as long as it lives: the
// application palette (and the tooltips') is the active theme's appearance, light or
// dark, over the desktop's own palette. It is made again whenever the theme or the
// desktop's palette changes, and every window, dialog, sheet, alert, menu, popup and
// tooltip takes it through Qt's own palette propagation, the ones already open at once;
// windows that paint a theme's colours lay them over it (ThemedWindowPalette). The
// desktop's changes come through the application object (TessarynApplication).
class WindowAppearance final : public QObject {
    Q_OBJECT
public:
    // Follows the store's active theme; without a store, the desktop's look stays.
    explicit WindowAppearance(ThemeManager *themes, QObject *parent = nullptr);
    // Gives the application the desktop's palette back.
    ~WindowAppearance() override;

private:
    void follow();
    // The desktop's palette: the application's whenever the application has set none of
    // its own (Qt keeps that one current with the desktop), else the last one seen.
    QPalette desktopPalette();

    ActiveTheme *m_theme;
    QPalette m_desktop;
};

} // namespace Tessaryn
