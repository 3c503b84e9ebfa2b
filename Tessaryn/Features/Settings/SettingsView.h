#pragma once

#include <QTabWidget>

namespace Markloom {
class SettingsStore;
}

namespace Tessaryn {

class AppSettings;
class ThemeManager;

// The settings window's tabs: "General", then "Theme" while there is a theme store.
// Each is built afresh with the view. The general pane's "Restart Now" is announced
// (restartRequested).
class SettingsView : public QTabWidget {
    Q_OBJECT
public:
    SettingsView(AppSettings &appSettings, Markloom::SettingsStore &settings, ThemeManager *themeManager,
                 QWidget *parent = nullptr);

signals:
    void restartRequested();
};

} // namespace Tessaryn
