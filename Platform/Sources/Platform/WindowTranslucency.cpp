#include "Platform/WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace Platform {

bool canShowTranslucentWindows()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    // An atom nobody has made yet is a selection nobody owns.
    const Atom atom = XInternAtom(display, selection.constData(), True);
    return atom != 0 && XGetSelectionOwner(display, atom) != 0;
}

} // namespace Platform
