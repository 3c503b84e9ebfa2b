#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace Platform {

// Whether a window manager adds a top-level window's decorations once the window is
// mapped: on X11 while one runs (it owns the "WM_S<screen>" selection). Without a window
// manager a window has no decorations at all, and on the other platforms they are known
// as soon as the window is shown (Wayland's are the client's own, offscreen has none);
// either way the frame of a shown window is final. Costs one round trip to the X server;
// call it on the GUI thread.
bool decorationsArriveAfterMapping();

// The decorations the window manager declares around the window ("_NET_FRAME_EXTENTS"),
// in the window's device-independent pixels; none while it has declared none (not
// mapped yet, or no window manager). Unlike QWindow::frameMargins(), never a value read
// while the window manager was still building the frame. Costs one round trip to the X
// server; call it on the GUI thread.
std::optional<QMargins> frameExtents(const QWindow *window);

} // namespace Platform
