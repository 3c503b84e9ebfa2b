#pragma once

#include <QObject>
#include <QPalette>

namespace Tessaryn {

class ActiveTheme;
class ThemeManager;

// Gives the application the palette of the active theme's appearance, light or dark,
// for as long as it lives: every window, dialog, alert, menu and tooltip takes it from
// the moment it is made (the open panel, the settings window, the media sheet…), and
// all of them change at once with the theme. It is the system's palette where that
// already has the appearance, else the plain palette of it; the editor windows lay
// their theme's own colours over it.
class WindowAppearance final : public QObject {
    Q_OBJECT
public:
    // Follows the store's active theme; without a store, the system's look stays.
    explicit WindowAppearance(ThemeManager *themes, QObject *parent = nullptr);
    // Gives the application the system's palette back.
    ~WindowAppearance() override;

private:
    void follow();
    void apply(const QPalette &palette);

    ActiveTheme *m_theme;
    QPalette m_system;
};

} // namespace Tessaryn
