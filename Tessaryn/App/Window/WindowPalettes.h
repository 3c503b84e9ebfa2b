#pragma once

#include "App/Window/WindowOverlay.h"

namespace Zorvel {
class RecentFilesManager;
class WorkspaceList;
} // namespace Zorvel

namespace Tessaryn {

class AppSettings;

// The palettes a window shows over itself: quick open over the active workspace's
// tree and recent files, and move-to for the items to move. Both are looked up from
// the workspace list when the palette opens. `settings` outlive the window.
PaletteFactory windowPalettes(Zorvel::WorkspaceList &workspaces, Zorvel::RecentFilesManager *recentFiles,
                              const AppSettings &settings);

} // namespace Tessaryn
