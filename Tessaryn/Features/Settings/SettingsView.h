#pragma once

#include <QTabWidget>

#include <functional>

namespace Markloom {
class SettingsStore;
}

namespace Tessaryn {

class AppSettings;
class ThemeManager;

// The settings window's tabs: "General", then "Theme" while there is a theme store.
// Each is built afresh with the view.
class SettingsView : public QTabWidget {
    Q_OBJECT
public:
    SettingsView(AppSettings &appSettings, Markloom::SettingsStore &settings, ThemeManager *themeManager,
                 std::function<void()> restartApp, QWidget *parent = nullptr);
};

} // namespace Tessaryn
