#pragma once

#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/TabID.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

namespace Panorel {
class PanorelController;
class PanorelLeafCacheHandle;
} // namespace Panorel

namespace Tessaryn {

class ThemeManager;
class WindowCommands;
class WorkspaceState;

// What the window's tab areas show: for each tab its TabContentRendererView, and the
// start page for an empty tab or an empty pane. The areas take each widget as a child.
class TabContentFactory : public QObject {
    Q_OBJECT
public:
    // The start pages' "New Draft" row is the window's `newDraft` command, in place of
    // the page's tab.
    TabContentFactory(WorkspaceState &workspaceState, ThemeManager *themes, const WindowCommands &commands,
                      QObject *parent = nullptr);

    // The content of a tab of an area; it follows the tab's address.
    QWidget *tabContent(const Panorel::TabID &tab, Panorel::PanorelController &controller,
                        Panorel::PanorelLeafCacheHandle *leafCache) const;
    // The start page. A file chosen on it opens in the focused tab or, given a pane (the
    // page of an empty pane), in a new tab of that pane.
    QWidget *startPage(const std::optional<Panorel::PaneID> &inNewTabOf = std::nullopt) const;

private:
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<ThemeManager> m_themes;
    QPointer<const WindowCommands> m_commands;
};

} // namespace Tessaryn
