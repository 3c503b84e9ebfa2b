/*
 * Handles drags over a pane's content through an event filter on the content widgets, while this
 * overlay itself only maps positions and paints. Each drag event is classified and its position
 * brought to window coordinates; then it is left to the content, refused, or turned into a drop
 * zone. Moves feed that zone to the highlight, and a drop hands it to the controller. No drag is
 * seen until watch() has run, and no drop succeeds until both the controller and the pane id are
 * set.
 */
#include "PanorelViews/Internal/Views/PaneContentDropHost.h"

#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Internal/Views/PaneDropHighlight.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/PanorelContent.h"

#include <QChildEvent>
#include <QDragMoveEvent>
#include <QEasingCurve>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace Panorel {

PaneContentDropHost::PaneContentDropHost(QWidget *parent)
    : QWidget(parent)
{
    // Qt passes over a mouse-transparent widget when it looks for what lies under the cursor, so a
    // drag lands on the content below, where the event filter waits for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is filled behind the highlight, so the content shows through wherever paintEvent
    // draws nothing.
    setAttribute(Qt::WA_NoSystemBackground);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(280);
    // A slight overshoot as the highlight settles on its zone.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The first control point's 1.4 causes the overshoot: at curve parameter 0.5 the time is 47%
    // and the value 1.025, so an edge that travels 100 pixels is then 2.5 pixels past its goal and
    // eases back.
    curve.addCubicBezierSegment(QPointF(0.3, 1.4), QPointF(0.62, 1.0), QPointF(1, 1));
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlightRect = value.toRectF();
        update();
    });
}

void PaneContentDropHost::watch(QWidget *surface)
{
    m_surface = surface;
    surface->setAcceptDrops(true); // drags over content that takes none still reach the pane
    watchTree(surface);
}

void PaneContentDropHost::watchTree(QWidget *widget)
{
    // Removing the filter first keeps one registration per widget when a subtree is walked a
    // second time.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            watchTree(static_cast<QWidget *>(child));
    }
}

void PaneContentDropHost::unwatchTree(QWidget *widget)
{
    widget->removeEventFilter(this);
    for (QObject *child : widget->children()) {
        if (child->isWidgetType())
            unwatchTree(static_cast<QWidget *>(child));
    }
}

// The tab format is tested before URLs, so a drag that carries both counts as a tab. Coming from
// another process, such a drag is ForeignTab and is refused, not taken as Files.
PaneContentDropHost::DragKind PaneContentDropHost::classify(const QMimeData *data, bool startedInThisProcess)
{
    if (!data)
        return DragKind::None;
    if (data->hasFormat(TabTransferData::transferMimeType()))
        return startedInThisProcess ? DragKind::TabTransfer : DragKind::ForeignTab;
    return data->hasUrls() ? DragKind::Files : DragKind::None;
}

PaneContentDropHost::DragKind PaneContentDropHost::kindOf(const QDropEvent &event)
{
    // Qt names a drag's source object only for a drag started in this process.
    return classify(event.mimeData(), event.source() != nullptr);
}

// The receiver can be a widget at any depth of the content, so its local position means nothing to
// this overlay until it is expressed in the shared window coordinates.
QPointF PaneContentDropHost::windowPoint(QObject *receiver, const QPointF &position) const
{
    const auto *widget = static_cast<QWidget *>(receiver);
    return widget->mapTo(widget->window(), position);
}

QPointF PaneContentDropHost::mapFromWindow(const QPointF &windowPoint) const
{
    return mapFrom(window(), windowPoint);
}

bool PaneContentDropHost::applicationClaims(const QDropEvent &event, const QPointF &windowPoint)
{
    // With no controller or pane id there is nobody to ask, so the files count as unclaimed and
    // stay with the pane.
    if (!m_controller || !m_paneId)
        return false;
    const QList<QUrl> urls = loadFileURLs(*event.mimeData());
    return !urls.isEmpty() && m_controller->shouldConsumerClaimPaneContentFileURLDrop(urls, *m_paneId, this, windowPoint);
}

bool PaneContentDropHost::leavesToContent(QObject *receiver, const QDropEvent &event, const QPointF &windowPoint)
{
    // Climbs from the widget under the cursor, which may be an inner child, towards the watched
    // surface. The first widget that places claimed files itself settles the answer; the surface
    // is tested too before the climb ends.
    for (auto *widget = static_cast<QWidget *>(receiver); widget; widget = widget->parentWidget()) {
        if (contentPlacesClaimedFileDrops(widget))
            return applicationClaims(event, windowPoint);
        if (widget == m_surface)
            break;
    }
    return false;
}

DropZone PaneContentDropHost::zoneAt(const QPointF &windowPoint) const
{
    return DropZones::fromPaneCursor(mapFromWindow(windowPoint), boundsSize(), isFlipped());
}

bool PaneContentDropHost::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // Qt reports only direct children, but every watched widget carries the filter, so a child
    // added at any depth is reported by its own parent and its whole subtree is picked up.
    case QEvent::ChildAdded: {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            watchTree(static_cast<QWidget *>(child));
        return false;
    }
    case QEvent::ChildRemoved: {
        // A content that moves to another pane takes its drops there.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            unwatchTree(static_cast<QWidget *>(child));
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const DragKind kind = kindOf(*drag);
        if (kind == DragKind::None)
            return false;
        // The drag is back over this pane, so a hide queued by an earlier DragLeave must not take
        // effect.
        m_leavePending = false;
        if (kind == DragKind::ForeignTab) {
            // Returning true after the refusal keeps the foreign tab from the content widget as
            // well.
            drag->ignore();
            return true;
        }
        const QPointF at = windowPoint(watched, drag->position());
        if (kind == DragKind::Files && leavesToContent(watched, *drag, at)) {
            hideHighlight();
            return false;
        }
        // This may hide the highlight for files the application claims, yet the drag is still
        // accepted below, so that the drop arrives here and reaches the controller.
        updateHighlight(*drag, kind, at);
        drag->setDropAction(kind == DragKind::TabTransfer ? Qt::MoveAction : Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        // Moving from one widget of the content to another leaves one and enters the next:
        // the highlight goes only when no widget of this pane took the drag back.
        if (!m_highlightVisible)
            return false;
        m_leavePending = true;
        // The zero timer runs once control is back in the event loop. An enter, move or drop
        // handled before then clears the flag, and the callback does nothing.
        QTimer::singleShot(0, this, [this] {
            if (m_leavePending)
                hideHighlight();
        });
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const DragKind kind = kindOf(*drop);
        if (kind == DragKind::None)
            return false;
        m_leavePending = false;
        const QPointF at = windowPoint(watched, drop->position());
        if (kind == DragKind::Files && leavesToContent(watched, *drop, at)) {
            hideHighlight();
            return false;
        }
        // A foreign tab is ruled out before performDrop is called. Whatever the result, the event
        // is consumed below, so a refused drop does not fall through to the content.
        const bool accepted = kind != DragKind::ForeignTab && performDrop(*drop, kind, at);
        hideHighlight();
        if (accepted) {
            drop->setDropAction(kind == DragKind::TabTransfer ? Qt::MoveAction : Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

void PaneContentDropHost::updateHighlight(const QDropEvent &event, DragKind kind, const QPointF &windowPoint)
{
    if (kind == DragKind::Files && applicationClaims(event, windowPoint)) {
        // The application takes these files itself and shows its own feedback.
        hideHighlight();
        return;
    }
    setHighlight(zoneAt(windowPoint));
}

bool PaneContentDropHost::performDrop(const QDropEvent &event, DragKind kind, const QPointF &windowPoint)
{
    if (!m_controller || !m_paneId)
        return false;
    const DropZone zone = zoneAt(windowPoint);
    // The controller's result decides whether the drop event is accepted or ignored.
    if (kind == DragKind::TabTransfer)
        return m_controller->handlePaneContentTabDrop(event.mimeData(), *m_paneId, zone);
    return m_controller->handlePaneContentFileURLDrop(loadFileURLs(*event.mimeData()), *m_paneId, zone, this,
                                                      windowPoint);
}

void PaneContentDropHost::setHighlight(std::optional<DropZone> zone)
{
    if (!zone) {
        hideHighlight();
        return;
    }
    const QRectF target = PaneDropHighlight::rect(*zone, size());
    // A highlight that was hidden starts from the whole pane and shrinks to its zone, rather than
    // from wherever it was last drawn.
    if (!m_highlightVisible) {
        m_highlightVisible = true;
        m_highlightRect = PaneDropHighlight::wholePane(size());
        animateHighlight(target);
        return;
    }
    // Compared with the goal, not with the rectangle being drawn: moves within one zone would
    // otherwise restart the animation each time and keep it from settling.
    if (target != m_highlightTarget)
        animateHighlight(target);
}

void PaneContentDropHost::animateHighlight(const QRectF &to)
{
    m_highlightTarget = to;
    m_animation->stop();
    // Starting from the rectangle as drawn now lets a change of zone in mid-animation continue
    // without a jump.
    m_animation->setStartValue(m_highlightRect);
    m_animation->setEndValue(to);
    m_animation->start();
    update();
}

void PaneContentDropHost::hideHighlight()
{
    // Cleared even when nothing is visible, so a queued leave callback finds no work left.
    m_leavePending = false;
    if (!m_highlightVisible)
        return;
    m_animation->stop();
    m_highlightVisible = false;
    m_highlightTarget = QRectF();
    update();
}

void PaneContentDropHost::paintEvent(QPaintEvent *)
{
    if (!m_highlightVisible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QPainterPath path;
    // The 2-pixel pen is centred on the path, so pulling the path in by 1 pixel keeps the whole
    // outline inside the highlight rectangle.
    path.addRoundedRect(m_highlightRect.adjusted(1, 1, -1, -1), 8, 8);
    painter.setPen(QPen(accent, 2));
    // The pen already holds its own copy of the colour, so only the fill becomes translucent.
    accent.setAlphaF(0.25);
    painter.setBrush(accent);
    painter.drawPath(path);
}

} // namespace Panorel
