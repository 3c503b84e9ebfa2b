#pragma once

#include "App/Window/TrailingPanelView.h"
#include "Core/Workspace/TabManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Shell/FocusedValues.h"
#include "Shell/WindowCommands.h"

#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QSplitter;
class QTimer;

namespace Markloom {
class MarkloomWebViewPrewarmer;
}
namespace Zorvel {
class OwnedRestorationCoordinator;
class RecentFilesManager;
class WidgetWindowRestoration;
class WorkspaceStore;
} // namespace Zorvel

namespace Tessaryn {

class ActiveTheme;
class AppSettings;
class EscapeToText;
class FileOpenRouter;
class OverlayState;
class OwnedWindowPersistence;
class TabContainerView;
class ThemeManager;
class WindowActions;
class WindowBackgroundSetter;
class WindowKeyboard;
class WindowOverlay;

// What every main window is given by the application: the process-wide stores and
// what the window's commands ask of the application.
struct MainWindowEnvironment {
    AppSettings *settings = nullptr; // the application's settings when absent
    QPointer<ThemeManager> themeManager;
    QPointer<Zorvel::WorkspaceStore> store;
    QPointer<Zorvel::RecentFilesManager> recentFiles;
    QPointer<FileOpenRouter> fileOpenRouter;
    std::shared_ptr<Zorvel::OwnedRestorationCoordinator> coordinator;
    // What the window's commands ask of the application.
    WindowCommands::Hooks commands;
    // The open editor windows and the active one's values, for the application's
    // services that act on the active window; the window's menu bar lists them.
    QPointer<FocusedValuesRegistry> focusedValues;
    // The editor page started at launch, which the first editor takes.
    QPointer<Markloom::MarkloomWebViewPrewarmer> launchPage;
    // The window asks about its documents over itself; without, through the application's
    // prompter.
    bool asksOverItself = false;
    // For tests: the window state's and tab manager's services, the trees' services.
    WorkspaceState::Dependencies stateDependencies;
    TabManager::Dependencies tabDependencies;
    Zorvel::WorkspaceServices treeServices;
};

// The content of a main window, below its toolbar: the sidebar column (the workspace
// trees and switcher), the tab and split area of the active workspace, the trailing
// outline panel, toasts and palette overlays, with the window's background. It owns the
// window's state and builds its tab manager and workspace list with it, claiming a
// stored window record, and the window's commands and actions. When the window is first
// shown it opens the windows of the other stored records; while it is shown it is
// registered with the file-open router. It only wires the pieces together.
class ContentView : public QWidget, public WindowColumns {
    Q_OBJECT
public:
    // The name of the notice above the window's columns, shown for the whole session
    // when nothing of it will be kept.
    static constexpr char sessionNotKeptNotice[] = "SessionNotKeptNotice";

    // Made as the central widget of `window`, a top-level window.
    ContentView(MainWindowEnvironment environment, QWidget *window);
    ~ContentView() override;

    WorkspaceState &workspaceState() const { return *m_workspaceState; }
    TabManager &tabManager() const { return *m_tabManager; }
    Zorvel::WorkspaceList &workspaces() const { return *m_workspaces; }
    OverlayState &overlayState() const { return *m_overlayState; }
    WindowActions &actions() const { return *m_actions; }
    WindowCommands &commands() const { return *m_commands; }
    ActiveTheme &theme() const { return *m_theme; }
    // Keeps a spare editor web view ready while "labs.webviewPrewarm" is on.
    Markloom::MarkloomWebViewPrewarmer *editorWarmer() const { return m_warmer; }
    // The window's stored record.
    QUuid windowID() const;

    // Everything the application's menus act on in this window.
    FocusedValues focusedValues() const;
    void showOpenPanel();
    void showQuickOpen();
    void showTrailingPanel(TrailingPanel panel);
    void toggleSidebar() override;
    void revealInSidebar() override;
    void toggleTrailingPanel() override;

    bool isSidebarVisible() const { return m_sidebarVisible; }
    void setSidebarVisible(bool visible);
    bool isTrailingPanelOpen() const { return m_trailingPanelOpen; }
    void setTrailingPanelOpen(bool open);
    void setTrailingPanelRaw(const QString &raw) { m_trailingPanelRaw = raw; }

    // The window was shown, hidden (not minimised), activated or deactivated.
    void appear();
    void disappear();
    void setWindowActive(bool active);

    // The pieces, for the window, tests and the application shell.
    TabContainerView *tabContainer() const { return m_tabContainer; }
    QWidget *sidebarColumn() const { return m_sidebarColumn; }
    // The sidebar's row above the trees, where the back and forward buttons may stand.
    QWidget *sidebarHeader() const { return m_sidebarHeader; }
    TrailingPanelView *trailingPanel() const { return m_trailingPanel; }
    WindowOverlay *windowOverlay() const { return m_windowOverlay; }
    WindowKeyboard &keyboard() const { return *m_keyboard; }

signals:
    // The sidebar column or the trailing panel was shown or hidden.
    void columnsChanged();
    // The focused tab, or what it shows, may have changed (the focused document and
    // editor context with it).
    void focusedTabChanged();
    // One more main window is to be opened: a stored window record nobody has claimed
    // yet, when this window is first shown.
    void windowRequested();

private:
    void installTabPlugins();
    void buildColumns();
    void buildTabManager();
    void buildWorkspaces();
    void buildContent();
    void spaceChanged(const Zorvel::SpaceChange &change);
    void drawColumnSeparators();

    MainWindowEnvironment m_environment;
    // Asks the questions of the window's documents over the window; made before the
    // window's state, which holds the documents, and gone after it.
    std::unique_ptr<DocumentPrompter> m_prompter;
    std::shared_ptr<WorkspaceState> m_workspaceState;
    std::unique_ptr<OverlayState> m_overlayState;
    std::unique_ptr<TabManager> m_tabManager;
    std::unique_ptr<Zorvel::WorkspaceList> m_workspaces;
    QPointer<Zorvel::WidgetWindowRestoration> m_restoration;
    std::function<void()> m_unsubscribeSpaceChanges;
    QPointer<QTimer> m_pendingClose;
    std::optional<QUuid> m_routerWindowID;

    ActiveTheme *m_theme = nullptr;
    Markloom::MarkloomWebViewPrewarmer *m_warmer = nullptr;
    WindowActions *m_actions = nullptr;
    WindowCommands *m_commands = nullptr;
    WindowBackgroundSetter *m_background = nullptr;
    OwnedWindowPersistence *m_persistence = nullptr;
    WindowKeyboard *m_keyboard = nullptr;
    WindowOverlay *m_windowOverlay = nullptr;
    QSplitter *m_columns = nullptr;
    QWidget *m_sidebarColumn = nullptr;
    QWidget *m_sidebarHeader = nullptr;
    QWidget *m_detailColumn = nullptr;
    TabContainerView *m_tabContainer = nullptr;
    TrailingPanelView *m_trailingPanel = nullptr;
    EscapeToText *m_escapeToText = nullptr;

    bool m_sidebarVisible = false;
    bool m_trailingPanelOpen = false;
    QString m_trailingPanelRaw = QStringLiteral("outline");
    bool m_appeared = false;
    bool m_wasActive = false;
};

} // namespace Tessaryn
