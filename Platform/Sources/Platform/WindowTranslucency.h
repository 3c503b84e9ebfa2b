#pragma once

namespace Platform {

// Whether the display can show translucent top-level windows: on X11 only while a
// compositing manager runs (it owns the "_NET_WM_CM_S<screen>" selection); without one,
// a window's transparent pixels show as black. Wayland and the other platforms always
// composite. Costs one round trip to the X server; call it on the GUI thread.
bool canShowTranslucentWindows();

} // namespace Platform
