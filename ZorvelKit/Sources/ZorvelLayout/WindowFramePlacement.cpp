#include "ZorvelLayout/WindowFramePlacement.h"

#include <algorithm>

namespace Zorvel::WindowFramePlacement {

QRectF onScreen(const QRectF &stored, const QList<QRectF> &screens, const QRectF &primary)
{
    const bool visible = std::any_of(screens.begin(), screens.end(),
                                     [&](const QRectF &screen) { return screen.intersects(stored); });
    if (visible || primary.isEmpty())
        return stored;
    QRectF moved(QPointF(), stored.size().boundedTo(primary.size()));
    moved.moveCenter(primary.center());
    return moved;
}

} // namespace Zorvel::WindowFramePlacement
