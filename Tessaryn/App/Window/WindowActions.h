#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QToolButton;

namespace Zorvel {
class WorkspaceList;
}

namespace Tessaryn {

struct EditorTheme;
class TabManager;
class WorkspaceState;

// The back and forward buttons of the focused tab's history: the window's Back and
// Forward commands, enabled as those are (disabled, not hidden, without a history).
class NavigationButtons : public QWidget {
    Q_OBJECT
public:
    NavigationButtons(QAction *back, QAction *forward, QWidget *parent = nullptr);

    QToolButton *back() const { return m_back; }
    QToolButton *forward() const { return m_forward; }

private:
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
};

// The open panel: one non-native file dialog that takes a file or a folder. "Open"
// on a folder chooses it (a double click still enters it); "Open" with nothing
// chosen takes the folder shown.
class FileOrFolderDialog {
public:
    static std::optional<QUrl> choose(QWidget *parent, const QStringList &nameFilters, const QString &folder);
};

// The window's actions for its toolbar, menus and sidebar: revealing the focused file,
// the open panel, and the tab bar's colours.
class WindowActions : public QObject {
    Q_OBJECT
public:
    WindowActions(QWidget *window, WorkspaceState &workspaceState);

    void setTabManager(TabManager *tabManager) { m_tabManager = tabManager; }
    void setWorkspaces(Zorvel::WorkspaceList *workspaces) { m_workspaces = workspaces; }

    void revealFocusedDocumentInSidebar();
    void showOpenPanel();
    // What the open panel hands back: a folder becomes a root of the active workspace
    // (and the sidebar shows), a file opens in the focused tab.
    void openChosen(const QUrl &url);
    void syncTabBarTheme(const EditorTheme &theme);

    // How the open panel asks, starting in `folder`; the non-native dialog by default (tests
    // answer themselves).
    std::function<std::optional<QUrl>(QWidget *parent, const QStringList &nameFilters, const QString &folder)> chooseFileOrFolder;

signals:
    // The sidebar column is to be shown (before the file is revealed in it, or once a
    // chosen folder became a root).
    void sidebarRequested();

private:
    QPointer<QWidget> m_window;
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<TabManager> m_tabManager;
    QPointer<Zorvel::WorkspaceList> m_workspaces;
};

} // namespace Tessaryn
