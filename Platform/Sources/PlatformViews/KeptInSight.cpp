/*
 * Tags widgets with a dynamic property and puts one shared event filter on them, which turns their
 * show, hide, move and resize events into a single signal.
 */
#include "PlatformViews/KeptInSight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Platform {

namespace {

constexpr char markProperty[] = "platform.keptInSight";

} // namespace

KeptInSight *KeptInSight::announcer()
{
    // One for the application, living as long as it does.
    static QPointer<KeptInSight> shared;
    // The pointer empties once the application deletes its child, so a later call never returns a
    // dangling one.
    if (!shared)
        shared = new KeptInSight(QCoreApplication::instance());
    return shared;
}

void KeptInSight::mark(QWidget *control)
{
    control->setProperty(markProperty, true);
    control->installEventFilter(announcer());
}

bool KeptInSight::isMarked(const QObject *object)
{
    return object && object->property(markProperty).toBool();
}

bool KeptInSight::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        // Sent before the control handles the event itself.
        emit changed(static_cast<QWidget *>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
