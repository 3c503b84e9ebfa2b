#pragma once

#include "Panorel/Internal/Models/GeometryChange.h"
#include "Panorel/Internal/Models/SplitState.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Panorel {

class SplitViewController;

// The line between the two children of a split, and the grab area around it that drags the
// split's divider position. Placed by the flat layout above the panes; hidden while the area
// is not interactive. Every drag step is measured from where the drag began.
class DividerHandle final : public QWidget
{
    Q_OBJECT

public:
    struct Configuration
    {
        std::shared_ptr<SplitState> splitState;
        SplitOrientation orientation = SplitOrientation::Horizontal;
        QRectF seamRect;            // the divider strip in the area's coordinates
        qreal availablePixels = 0;  // the length the two children share
        qreal thickness = 1;
        QColor lineColor;
        qreal requestedMinimum = 100;
        std::function<void(const GeometryChange &)> onGeometryChange;
    };

    DividerHandle(SplitViewController *controller, QWidget *parent);

    // Places and reconfigures the handle; a drag in progress goes on.
    void configure(const Configuration &configuration);

    const std::shared_ptr<SplitState> &splitState() const { return m_configuration.splitState; }
    bool isDragging() const { return m_isDragging; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateInteractivity();
    void report(const GeometryChange &change) const;

    QPointer<SplitViewController> m_controller;
    Configuration m_configuration;
    qreal m_dragStartRatio = 0.5;
    QPointF m_dragStartLocation;
    bool m_isDragging = false;
};

} // namespace Panorel
