#pragma once

#include "PanorelViews/Public/PanorelContentFactory.h"

#include <QPointer>

#include <memory>

namespace Panorel {
class PanorelController;
class PanorelLeafCacheHandle;
} // namespace Panorel

namespace Tessaryn {

class ThemeManager;
class WindowCommands;
class WorkspaceState;

// What one space's tab area shows: for each tab its TabContentRendererView, and for an
// empty pane the window's start page, whose files open in a new tab of that pane. The
// area asks it for every content and takes each widget as a child.
class TabContentFactory : public Panorel::PanorelContentFactory {
public:
    // `engine`: the space's controller; `commands`: the window's, whose New Draft the
    // start pages offer.
    TabContentFactory(Panorel::PanorelController &engine, WorkspaceState &workspaceState, ThemeManager *themes,
                      const WindowCommands &commands);

    // The area's cache, which keeps each tab's web view; set once the area exists.
    void setLeafCache(std::weak_ptr<Panorel::PanorelLeafCacheHandle> leafCache) { m_leafCache = std::move(leafCache); }

    QWidget *makeTabContent(const Panorel::Tab &tab, const Panorel::PaneID &pane) override;
    QWidget *makeEmptyPaneContent(const Panorel::PaneID &pane) override;

private:
    QPointer<Panorel::PanorelController> m_engine;
    QPointer<WorkspaceState> m_workspaceState;
    QPointer<ThemeManager> m_themes;
    QPointer<const WindowCommands> m_commands;
    std::weak_ptr<Panorel::PanorelLeafCacheHandle> m_leafCache;
};

} // namespace Tessaryn
