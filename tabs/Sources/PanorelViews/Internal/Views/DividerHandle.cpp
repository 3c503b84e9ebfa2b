/*
 * Turns mouse drags on a split's seam into new divider positions. A left press stores the ratio
 * and the screen position, each move works out a ratio from those two and writes it to the
 * SplitState, and the release ends the drag and reports the settled split. Geometry, colour,
 * limits and the callback come from the last configure() call, which may arrive in the middle of a
 * drag because the drag's own state is kept apart from the configuration.
 */
#include "PanorelViews/Internal/Views/DividerHandle.h"

#include "Panorel/Internal/Controllers/SplitViewController.h"
#include "Panorel/Internal/Views/DividerGeometry.h"
#include "PanorelViews/Internal/Views/PixelSnapping.h"

#include <QMouseEvent>
#include <QPainter>

namespace Panorel {

DividerHandle::DividerHandle(SplitViewController *controller, QWidget *parent)
    : QWidget(parent),
      m_controller(controller)
{
    // Only the line is drawn; the panes show through the rest of the grab area.
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_controller)
        connect(m_controller, &SplitViewController::isInteractiveChanged, this, &DividerHandle::updateInteractivity);
    // The signal tells of later changes only, so the starting state is read here.
    updateInteractivity();
}

void DividerHandle::configure(const Configuration &configuration)
{
    m_configuration = configuration;
    setGeometry(snappedRect(DividerGeometry::hitRect(configuration.seamRect, configuration.orientation)));
    setCursor(configuration.orientation == SplitOrientation::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    // Colour or thickness may differ while the geometry stays the same, and then setGeometry alone
    // causes no repaint.
    update();
}

void DividerHandle::updateInteractivity()
{
    // With no controller, or once it has been destroyed and the QPointer is null, the handle stays
    // visible.
    setVisible(!m_controller || m_controller->isInteractive());
}

void DividerHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(DividerGeometry::lineRect(size(), m_configuration.orientation, m_configuration.thickness),
                     m_configuration.lineColor);
}

void DividerHandle::report(const GeometryChange &change) const
{
    if (m_configuration.onGeometryChange)
        m_configuration.onGeometryChange(change);
}

void DividerHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_configuration.splitState)
        return;
    m_isDragging = true;
    m_dragStartRatio = m_configuration.splitState->dividerPosition();
    // Screen coordinates: the handle itself moves while its divider is dragged.
    m_dragStartLocation = event->globalPosition();
    report(GeometryChange::dividerDragging());
}

void DividerHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click is a second press and release, nothing more.
    mousePressEvent(event);
}

void DividerHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_isDragging || !m_configuration.splitState)
        return;
    const qreal delta = DividerGeometry::axisDelta(m_dragStartLocation, event->globalPosition(),
                                                   m_configuration.orientation);
    const auto ratio = DividerGeometry::dragRatio(m_dragStartRatio, delta, m_configuration.availablePixels,
                                                  m_configuration.requestedMinimum);
    // No ratio means that this step leaves the divider where it is; the drag itself goes on.
    if (!ratio)
        return;
    // Keep the split alive through the change: the layout reconfigures this handle meanwhile.
    const std::shared_ptr<SplitState> split = m_configuration.splitState;
    split->setDividerPosition(*ratio);
    report(GeometryChange::dividerDragging());
}

void DividerHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_isDragging)
        return;
    // Cleared before the report, so a callback that asks isDragging() already gets false.
    m_isDragging = false;
    if (m_configuration.splitState)
        report(GeometryChange::dividerSettled(m_configuration.splitState));
}

} // namespace Panorel
