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

// Whether the frame covers the whole of one of the screens' areas: the frame a
// maximized window has.
bool coversScreen(const QRectF &frame, const QList<QRectF> &screens);

} // namespace Zorvel::WindowFramePlacement
