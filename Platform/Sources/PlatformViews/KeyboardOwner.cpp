#include "PlatformViews/KeyboardOwner.h"

#include <QWidget>

namespace Platform {

KeyboardOwner::KeyboardOwner(QWidget *window)
    : QObject(window)
{
}

KeyboardOwner *KeyboardOwner::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->findChild<KeyboardOwner *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeyboardOwner::request(QWidget *target, Qt::FocusReason reason)
{
    if (!target)
        return;
    if (KeyboardOwner *owner = of(target))
        owner->moveTo(target, reason);
    else
        target->setFocus(reason);
}

} // namespace Platform
