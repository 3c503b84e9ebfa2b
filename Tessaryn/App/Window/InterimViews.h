#pragma once

#include "App/Window/TabContainerView.h"
#include "App/Window/WindowOverlay.h"

namespace Zorvel {
class RecentFilesManager;
class WorkspaceList;
} // namespace Zorvel

namespace Tessaryn {

class WorkspaceState;

// Stand-ins for the views other modules are building (the start page, the
// palettes), so the window runs and can be driven meanwhile.
namespace InterimViews {

// "New Draft" and "Open…" for an empty tab or pane.
EmptyPaneFactory startPage(WorkspaceState &workspaceState);
// Quick open over the active workspace's recent files; "move to" only names its items.
PaletteFactory palettes(Zorvel::WorkspaceList &workspaces, Zorvel::RecentFilesManager *recentFiles);

} // namespace InterimViews
} // namespace Tessaryn
