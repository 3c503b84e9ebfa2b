#pragma once

#include "App/Window/ContentView.h"

#include <QMainWindow>
#include <QPointer>

class QToolBar;
class QToolButton;

namespace Tessaryn {

class AppToolbar;
class NavigationButtons;

// A main window: its content (ContentView) below the toolbar (the sidebar toggle, back
// and forward, the options and export menus, the outline panel toggle) and the menu
// bar of the window's commands. The title follows the focused document; closing asks
// about unsaved documents first. The window tells its content when it is shown,
// hidden and activated, and publishes the content's values for the application.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowEnvironment environment, QWidget *parent = nullptr);
    ~MainWindow() override;

    ContentView &content() const { return *m_content; }
    AppToolbar *appToolbar() const { return m_appToolbar; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Tab and Shift+Tab reach only controls in sight.
    bool focusNextPrevChild(bool next) override;

private:
    QToolBar *makeToolBar();
    void fillToolBar(const QPointer<ThemeManager> &themeManager);
    void updateTitle();
    void followFocusedDocument();
    void placeNavigationButtons();

    QPointer<FocusedValuesRegistry> m_focusedValues;
    ContentView *m_content = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_sidebarToggle = nullptr;
    NavigationButtons *m_navigation = nullptr;
    AppToolbar *m_appToolbar = nullptr;
    QMetaObject::Connection m_documentConnections[4];
};

} // namespace Tessaryn
