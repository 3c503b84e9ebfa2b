/*
 * Watches events for the whole application and asks the controller to focus one pane when a left
 * press or a drop lands inside that pane's container. The container is found by walking up from
 * the anchor and is then remembered. Events are only observed, so the widget that was hit still
 * handles them.
 */
#include "PanorelViews/Internal/Views/PaneFocusMonitor.h"

#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Internal/Views/PaneHost.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QWidget>

namespace Panorel {

PaneFocusMonitor::PaneFocusMonitor(const PaneID &paneId, PanorelController *panorelController, QWidget *anchor)
    : QObject(anchor),
      m_paneId(paneId),
      m_panorelController(panorelController),
      m_anchor(anchor)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PaneFocusMonitor::~PaneFocusMonitor()
{
    // The application object may already be gone at shutdown, and then there is no filter to
    // remove.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

PaneDragContainerView *PaneFocusMonitor::paneContainer()
{
    // The guarded pointer turns null if the container is destroyed, and the next call walks up
    // from the anchor again.
    if (m_paneContainer)
        return m_paneContainer;
    for (QWidget *widget = m_anchor; widget; widget = widget->parentWidget()) {
        if (auto *container = qobject_cast<PaneDragContainerView *>(widget))
            return m_paneContainer = container;
    }
    return nullptr;
}

bool PaneFocusMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // An application-wide filter also sees events sent to objects that are not widgets, such as
    // native window objects; the casts below need a widget.
    if (!watched->isWidgetType() || !m_panorelController)
        return false;
    // A click focuses the pane it lands in, and so does a drop: the user goes on there.
    QPointF position;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        position = press->position();
    } else if (event->type() == QEvent::Drop) {
        position = static_cast<QDropEvent *>(event)->position();
    } else {
        return false;
    }
    auto *target = static_cast<QWidget *>(watched);
    PaneDragContainerView *container = paneContainer();
    // A hidden pane (or one in a hidden area) takes no clicks; nor does another window.
    if (!container || !container->isVisible() || target->window() != container->window())
        return false;
    // isAncestorOf is false for the container itself, hence the separate test. Passing it also
    // makes mapTo valid, which requires the container to be the target or one of its ancestors.
    if (target != container && !container->isAncestorOf(target))
        return false;
    const QPointF point = target->mapTo(container, position);
    if (QRectF(container->rect()).contains(point))
        m_panorelController->focusPane(m_paneId);
    return false;
}

} // namespace Panorel
