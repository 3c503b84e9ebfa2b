#pragma once

#include "Core/Workspace/WorkspaceState.h"

namespace Tessaryn {

// The widgets the link and media plugins of every tab show over the editor: the link
// completion list, the link popover and the media settings sheet, anchored to the tab's web view and its window.
// The window hands them to its WorkspaceState (Dependencies::overlays).
TabOverlays editorOverlays();

} // namespace Tessaryn
