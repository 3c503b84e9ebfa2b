#pragma once

#include <QList>
#include <QRectF>

namespace Zorvel::WindowFramePlacement {

// The frame to apply for a stored window frame. A frame that lies wholly on the screens
// (each corner on one of them; a window may span two) is unchanged. Any other frame (a
// screen was unplugged, rearranged or scaled since, or the frame was larger than its
// screen) is moved onto the screen it covers most, or the nearest one when it covers
// none, and shrunk to fit: the whole window, its title bar first, is on that screen.
QRectF onScreen(const QRectF &stored, const QList<QRectF> &screens);

// The frame of a new window opened from the window whose frame is `from`, as desktops
// cascade new windows: its own size, one step to the right of and below `from`; at the
// top left of that screen's area when the step would take it past the area's edge.
QRectF cascaded(const QRectF &from, const QSizeF &size, const QList<QRectF> &screens);
// The step between cascaded windows: about a title bar.
constexpr qreal cascadeStep = 28;

// Whether the frame covers the whole of one of the screens' areas: the frame a
// maximized window has.
bool coversScreen(const QRectF &frame, const QList<QRectF> &screens);

} // namespace Zorvel::WindowFramePlacement
