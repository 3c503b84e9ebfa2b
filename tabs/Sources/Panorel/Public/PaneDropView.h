#pragma once

#include <QPointF>
#include <QSizeF>

namespace Panorel {

// What the controller needs of the view that received a drop on a pane's content:
// its size and the mapping of window coordinates into its own.
class PaneDropView
{
public:
    virtual ~PaneDropView() = default;
    virtual QPointF mapFromWindow(const QPointF &windowPoint) const = 0;
    virtual QSizeF boundsSize() const = 0;
    // Whether y grows downward in the view's coordinates (always so for Qt widgets).
    virtual bool isFlipped() const { return true; }
};

} // namespace Panorel
