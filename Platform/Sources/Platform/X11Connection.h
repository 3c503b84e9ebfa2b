#pragma once

// Xlib's own name for a connection, declared here so that users of this header do not
// take in Xlib's macros (None, Expose, ...), which clash with Qt's names.
typedef struct _XDisplay Display;

namespace Platform {

// Qt's own connection to the X server; null where the app does not run on X11.
Display *x11Display();

// Whether a client owns the selection named `prefix` followed by the default screen's
// number, the way X11 window and compositing managers announce that they run. Costs one
// round trip to the X server; call it on the GUI thread.
bool screenSelectionHasOwner(Display *display, const char *prefix);

} // namespace Platform
