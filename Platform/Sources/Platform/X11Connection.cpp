#include "Platform/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace Platform {

Display *x11Display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool screenSelectionHasOwner(Display *display, const char *prefix)
{
    const QByteArray selection = prefix + QByteArray::number(DefaultScreen(display));
    // An atom nobody has made yet is a selection nobody owns.
    const Atom atom = XInternAtom(display, selection.constData(), True);
    return atom != 0 && XGetSelectionOwner(display, atom) != 0;
}

} // namespace Platform
