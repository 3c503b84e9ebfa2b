/*
 * Asks the X server about window decorations, answering false or no value when there is no X
 * display.
 */
#include "Platform/WindowManager.h"

#include "Platform/X11Connection.h"

#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>

namespace Platform {

bool decorationsArriveAfterMapping()
{
    Display *display = x11Display();
    return display && screenSelectionHasOwner(display, "WM_S");
}

std::optional<QMargins> frameExtents(const QWindow *window)
{
    Display *display = x11Display();
    // winId() creates a native window where none exists yet, so a window without a handle must
    // stop here.
    if (!display || !window || !window->handle())
        return std::nullopt;
    const Atom property = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (property == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, window->winId(), property, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &remaining, &data);
    std::optional<QMargins> extents;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 4 && data) {
        // Left, right, top, bottom, in the screen's pixels; format 32 items arrive as longs.
        const auto *values = reinterpret_cast<const long *>(data);
        const qreal ratio = window->devicePixelRatio();
        const auto logical = [ratio](long pixels) { return int(std::lround(qreal(pixels) / ratio)); };
        // QMargins takes left, top, right, bottom, hence the index order: at ratio 2, values 2, 2,
        // 58, 4 become margins 1, 29, 1, 2.
        extents = QMargins(logical(values[0]), logical(values[2]), logical(values[1]), logical(values[3]));
    }
    // Freed outside the check, since a property holding fewer than four values fails it but still
    // returns a buffer.
    if (data)
        XFree(data);
    return extents;
}

} // namespace Platform
