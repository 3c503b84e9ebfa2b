#pragma once

#include <QList>
#include <QRectF>

namespace Zorvel::WindowFramePlacement {

// The frame to apply for a stored window frame: unchanged while it overlaps one of
// the screens; otherwise (a screen was unplugged or rearranged since) moved onto the
// primary screen, centred, and shrunk to fit when it is larger than that screen.
QRectF onScreen(const QRectF &stored, const QList<QRectF> &screens, const QRectF &primary);

} // namespace Zorvel::WindowFramePlacement
