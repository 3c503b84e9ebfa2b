#include "KeyJourneySteps.h"

#include "AppSession.h"
#include "JourneySteps.h"

#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

namespace {

bool setKeyRepeat(bool on)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    if (on)
        XAutoRepeatOn(display);
    else
        XAutoRepeatOff(display);
    XSync(display, False);
    XKeyboardState state;
    XGetKeyboardControl(display, &state);
    XCloseDisplay(display);
    return (state.global_auto_repeat == AutoRepeatModeOn) == on;
}

bool xdotoolKey(const QString &action, const QString &key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {action, key}) == 0;
}

} // namespace

KeyRepeat::KeyRepeat()
    : m_on(setKeyRepeat(true))
{
}

KeyRepeat::~KeyRepeat()
{
    setKeyRepeat(false);
}

bool keyDown(const QString &key)
{
    return xdotoolKey(QStringLiteral("keydown"), key);
}

bool keyUp(const QString &key)
{
    return xdotoolKey(QStringLiteral("keyup"), key);
}
