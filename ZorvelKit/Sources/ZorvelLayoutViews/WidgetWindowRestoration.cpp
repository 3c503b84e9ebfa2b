/*
 * Ties a window's show and close events to its stored record. Show hands the window to the
 * coordinator; Close only marks a close as pending, and a check queued behind the event, or the
 * destructor if that comes first, decides whether it really happened. The two flags keep refused
 * closes unreported and a real one from being reported twice.
 */
#include "ZorvelLayoutViews/WidgetWindowRestoration.h"

#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayoutViews/WidgetRestorableWindow.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace Zorvel {

WidgetWindowRestoration::WidgetWindowRestoration(QWidget *window,
                                                 std::shared_ptr<OwnedRestorationCoordinator> coordinator)
    : QObject(window)
    , m_window(window)
    , m_coordinator(coordinator)
    , m_lifecycle(WindowRestorationLifecycle::onWindowMount(std::move(coordinator)))
    , m_restorable(new WidgetRestorableWindow(window))
{
    window->installEventFilter(this);
    // A window that is already visible has had its Show event before the filter was installed, so
    // it is adopted here.
    if (window->isVisible())
        m_coordinator->adopt(m_restorable, windowID());
}

WidgetWindowRestoration::WidgetWindowRestoration(QWidget *window)
    : WidgetWindowRestoration(window, OwnedRestorationCoordinator::shared())
{
}

WidgetWindowRestoration::~WidgetWindowRestoration()
{
    // A window deleted on close goes before the queued check runs.
    reportCloseIfHidden();
}

const std::shared_ptr<WindowSessionStore> &WidgetWindowRestoration::store() const
{
    return m_coordinator->store();
}

void WidgetWindowRestoration::setActiveSpace(const QUuid &space)
{
    store()->setActiveSpace(windowID(), space);
}

void WidgetWindowRestoration::openSiblingWindows(const std::function<void()> &open) const
{
    m_lifecycle.openSiblingWindows(open);
}

bool WidgetWindowRestoration::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // The coordinator ignores a window it already holds under this id.
            m_closePending = false;
            // Clearing the flag first makes a check still queued from an earlier close do nothing.
            m_coordinator->adopt(m_restorable, windowID());
            break;
        case QEvent::Close:
            // The close may still be refused (a save question answered Cancel):
            // decide once the event has been handled.
            m_closePending = true;
            // With this object as context, the queued call is dropped if the object is destroyed
            // first.
            QTimer::singleShot(0, this, &WidgetWindowRestoration::reportCloseIfHidden);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WidgetWindowRestoration::reportCloseIfHidden()
{
    if (!m_closePending || m_closeReported)
        return;
    // Cleared even when the window is still visible: after a refused close, only a new Close event
    // can lead to a report. A window pointer that is already null counts as hidden.
    m_closePending = false;
    if (m_window && m_window->isVisible())
        return;
    m_closeReported = true;
    m_lifecycle.onWindowUnmount();
}

} // namespace Zorvel
