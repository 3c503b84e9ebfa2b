/*
 * Answers yes without an X11 connection, else asks whether the compositing selection is owned.
 */
#include "Platform/WindowTranslucency.h"

#include "Platform/X11Connection.h"

namespace Platform {

bool canShowTranslucentWindows()
{
    Display *display = x11Display();
    return !display || screenSelectionHasOwner(display, "_NET_WM_CM_S");
}

} // namespace Platform
