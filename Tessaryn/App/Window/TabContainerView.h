#pragma once

#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/SplitOrientation.h"
#include "Panorel/Public/Types/Tab.h"
#include "PanorelViews/Public/TabAccessory.h"

#include "App/Window/TabContentFactory.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <QUuid>

#include <functional>

namespace Panorel {
class PanorelController;
class PanorelView;
} // namespace Panorel

namespace Tessaryn {

class TabManager;
class ThemeManager;
class WindowCommands;
class WorkspaceState;

// The accessories the tab strip lays over one tab at one placement: those of the tab's
// editor context whose placement matches and that have a view now. None for a tab
// without an editor context.
QList<Panorel::TabAccessory> tabAccessories(const Panorel::Tab &tab, Panorel::TabAccessoryPlacement placement,
                                            const WorkspaceState &workspaceState);

// The actions of one space's menus, acting on the tab manager's active space at the
// moment they run.
class SpaceMenus {
public:
    SpaceMenus(TabManager &tabManager, const WindowCommands &commands);

    // New Tab, New Draft, a divider, Split Right, Split Down: the window's commands,
    // with their titles and shortcuts, acting on the pane.
    QList<Panorel::AddMenuEntry> addMenu(const Panorel::PaneID &pane) const;
    // Close Tab, Close Other Tabs, Close Tabs to the Right, a divider, Pin/Unpin Tab;
    // the close items act on `engine`, the pane's own controller.
    QList<Panorel::AddMenuEntry> tabContextMenu(Panorel::PanorelController &engine, const Panorel::Tab &tab,
                                                const Panorel::PaneID &pane) const;

private:
    QPointer<TabManager> m_tabManager;
    QPointer<const WindowCommands> m_commands;
};

// One space's tab and split area: the controller's root view with the space's tab
// contents and start pages for empty panes (its TabContentFactory), the tab menu and
// the add menu.
class SpaceEngineView : public QWidget {
    Q_OBJECT
public:
    SpaceEngineView(Panorel::PanorelController &engine, const SpaceMenus &menus, WorkspaceState &workspaceState,
                    ThemeManager *themes, const WindowCommands &commands, QWidget *parent = nullptr);
    ~SpaceEngineView() override;

    Panorel::PanorelView *panorelView() const { return m_view; }

private slots:
    void refreshAccessories();

private:
    // Accessories whose view comes and goes (a find bar being opened) say so through
    // an "isVisibleChanged" signal; the strip asks again then.
    void watchAccessoryProviders(const Panorel::Tab &tab);

    TabContentFactory m_contents; // outlives the area, which it builds for
    Panorel::PanorelView *m_view = nullptr;
    QPointer<WorkspaceState> m_workspaceState;
    QSet<QObject *> m_watchedProviders;
};

// The window's tab area: one space view per resident workspace, kept alive while the
// workspace stays resident; only the active one is shown and takes input.
class TabContainerView : public QStackedWidget {
    Q_OBJECT
public:
    // `themes` colour the tabs' viewers and editors.
    TabContainerView(TabManager &tabManager, const WindowCommands &commands, WorkspaceState &workspaceState,
                     ThemeManager *themes, QWidget *parent = nullptr);

    SpaceEngineView *spaceView(const QUuid &space) const { return m_spaces.value(space); }
    SpaceEngineView *activeSpaceView() const;
    // The live content of the active workspace's focused pane: the shown tab's content, or
    // the start page of an empty pane; none before the area shows one.
    QWidget *activeContent() const;

private:
    void syncResidentSpaces();
    void syncActiveSpace();

    QPointer<TabManager> m_tabManager;
    SpaceMenus m_menus;
    WorkspaceState &m_workspaceState;
    QPointer<ThemeManager> m_themes;
    QPointer<const WindowCommands> m_commands;
    QHash<QUuid, QPointer<SpaceEngineView>> m_spaces;
};

} // namespace Tessaryn
