/*
 * Passes events on to Qt, turns an exception from a handler into an unhandled event, and announces
 * desktop palette changes.
 */
#include "Shell/TessarynApplication.h"

#include "Shell/UncaughtExceptionReporter.h"

namespace Tessaryn {

TessarynApplication::TessarynApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TessarynApplication::event(QEvent *event)
{
    // Qt's own handling comes first, so slots on the signal run after it.
    const bool handled = QApplication::event(event);
    if (event->type() == QEvent::ApplicationPaletteChange && !testAttribute(Qt::AA_SetPalette))
        emit desktopPaletteChanged();
    return handled;
}

bool TessarynApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        UncaughtExceptionReporter::reportCurrentException();
        return false;
    }
}

} // namespace Tessaryn
