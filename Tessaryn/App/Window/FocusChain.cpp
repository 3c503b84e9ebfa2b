#include "App/Window/FocusChain.h"

#include <QWidget>

namespace Tessaryn::FocusChain {

namespace {

QWidget *deepestFocusProxy(QWidget *widget)
{
    QWidget *proxy = widget->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    return proxy;
}

// Qt's own rule for a Tab stop (the focus policy of the widget or of the widget its
// focus goes to; a widget whose proxy lies inside it is passed over backwards, one whose
// proxy lies around it forwards, so compound widgets are entered and left in one step),
// and in sight.
bool isTabStop(QWidget *candidate, QWidget *window, QWidget *focus, bool next)
{
    QWidget *proxy = deepestFocusProxy(candidate);
    QWidget *target = proxy ? proxy : candidate;
    if (!target->isEnabled() || (target->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    if (proxy && (next ? proxy->isAncestorOf(candidate) : candidate->isAncestorOf(proxy)))
        return false;
    return candidate->window() == window && candidate->isVisibleTo(window) && candidate->isEnabled() && proxy != focus
        && isInSight(candidate);
}

} // namespace

bool isInSight(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    // What is left of the widget once every parent has cut it to its own area.
    QRect visible = widget->rect();
    for (const QWidget *inner = widget; !inner->isWindow() && inner->parentWidget(); inner = inner->parentWidget()) {
        visible = visible.translated(inner->pos()) & inner->parentWidget()->rect();
        if (visible.isEmpty())
            return false;
    }
    return !visible.isEmpty();
}

QWidget *nextInSight(QWidget *window, bool next)
{
    QWidget *focus = window->focusWidget();
    QWidget *start = focus ? focus : window;
    for (QWidget *candidate = next ? start->nextInFocusChain() : start->previousInFocusChain();
         candidate && candidate != start; candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        if (isTabStop(candidate, window, focus, next))
            return candidate;
    }
    return nullptr;
}

} // namespace Tessaryn::FocusChain
