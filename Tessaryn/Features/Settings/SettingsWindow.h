#pragma once

#include "Core/Workspace/ApplicationCommand.h"

#include <QWidget>

namespace Markloom {
class SettingsStore;
}
namespace Tessaryn {

class AppSettings;
class SettingsView;
class ThemeManager;

// The settings window around its tabs. One per process; showing it again brings it
// forward, and each opening builds its panes afresh. What it asks of the application
// is announced: "Restart Now" (restartRequested) and the keys of the application's
// commands that need no note (applicationCommandRequested).
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ThemeManager *themeManager = nullptr;              // the application's theme store
        AppSettings *appSettings = nullptr;                // the application's settings when absent
        Markloom::SettingsStore *settings = nullptr;       // the shared settings store when absent
    };

    explicit SettingsWindow(const Services &services, QWidget *parent = nullptr);

    // Shows the settings window, making it when none is open.
    static SettingsWindow *show(const Services &services);
    using QWidget::show;
    static SettingsWindow *current();

    SettingsView *tabs() const { return m_tabs; }

signals:
    void restartRequested();
    void applicationCommandRequested(Tessaryn::ApplicationCommand command);

protected:
    // Escape closes the window, as it closes a dialog, once no control in it took the key.
    void keyPressEvent(QKeyEvent *event) override;

private:
    SettingsView *m_tabs;
};

} // namespace Tessaryn
