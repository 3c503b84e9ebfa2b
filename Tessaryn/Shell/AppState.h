#pragma once

#include <QObject>
#include <QPointer>

namespace Tessaryn {

class ThemeManager;

// The one application-wide object handed to every window, the menus and the settings
// window: it holds the theme store, set once at start-up and never replaced.
class AppState : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the theme manager.
    explicit AppState(ThemeManager *themeManager, QObject *parent = nullptr);

    ThemeManager *themeManager() const { return m_themeManager; }

private:
    ThemeManager *m_themeManager = nullptr; // owned as a child
};

} // namespace Tessaryn
