/*
 * Computes window frames from plain rectangles, without touching a window. onScreen() keeps a
 * frame whose corners all lie on screens and otherwise shrinks and shifts it into the one
 * homeScreen() picks. cascaded() offsets a new frame and hands it to onScreen() when the step does
 * not fit. The containment tests allow one unit of slack on each side.
 */
#include "ZorvelLayout/WindowFramePlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zorvel::WindowFramePlacement {
namespace {

// A window manager's frame may stand a pixel off its screen's edge after rounding.
constexpr qreal tolerance = 1.0;

bool onSomeScreen(const QPointF &point, const QList<QRectF> &screens)
{
    return std::any_of(screens.begin(), screens.end(), [&](const QRectF &screen) {
        return screen.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point);
    });
}

// The empty check also covers inverted rectangles, whose two negative sides would multiply to a
// positive area.
qreal area(const QRectF &rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

// The distance between two rectangles; 0 when they touch or overlap.
qreal distance(const QRectF &a, const QRectF &b)
{
    const qreal dx = std::max({0.0, b.left() - a.right(), a.left() - b.right()});
    const qreal dy = std::max({0.0, b.top() - a.bottom(), a.top() - b.bottom()});
    return std::hypot(dx, dy);
}

// The screen the frame covers most, or the nearest one when it covers none.
QRectF homeScreen(const QRectF &frame, const QList<QRectF> &screens)
{
    QRectF best;
    qreal bestArea = 0;
    qreal bestDistance = std::numeric_limits<qreal>::max();
    for (const QRectF &screen : screens) {
        const qreal covered = area(frame.intersected(screen));
        const qreal away = distance(frame, screen);
        // Distance decides only while no screen is covered at all; after that only a larger
        // overlap wins. Ties keep the earlier screen in the list.
        if (covered > bestArea || (bestArea == 0 && covered == 0 && away < bestDistance)) {
            best = screen;
            bestArea = covered;
            bestDistance = away;
        }
    }
    return best;
}

} // namespace

QRectF onScreen(const QRectF &stored, const QList<QRectF> &screens)
{
    if (screens.isEmpty())
        return stored;
    const bool fits = onSomeScreen(stored.topLeft(), screens) && onSomeScreen(stored.topRight(), screens)
        && onSomeScreen(stored.bottomLeft(), screens) && onSomeScreen(stored.bottomRight(), screens);
    if (fits)
        return stored;
    const QRectF screen = homeScreen(stored, screens);
    // Shrinking comes first, because std::clamp needs its lower bound not above its upper one.
    // With a 1920x1080 screen at 0,0, an 800x600 frame at 2000,100 keeps its size and moves to
    // 1120,100.
    QRectF moved(stored.topLeft(), stored.size().boundedTo(screen.size()));
    moved.moveLeft(std::clamp(moved.left(), screen.left(), screen.right() - moved.width()));
    moved.moveTop(std::clamp(moved.top(), screen.top(), screen.bottom() - moved.height()));
    return moved;
}

QRectF cascaded(const QRectF &from, const QSizeF &size, const QList<QRectF> &screens)
{
    const QRectF next(from.topLeft() + QPointF(cascadeStep, cascadeStep), size);
    if (screens.isEmpty())
        return next;
    const QRectF screen = homeScreen(from, screens);
    if (screen.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(next))
        return next;
    // The size may exceed the screen even from its corner, so onScreen() still has to check the
    // result.
    return onScreen(QRectF(screen.topLeft(), size), screens);
}

bool coversScreen(const QRectF &frame, const QList<QRectF> &screens)
{
    // Containment both ways means equal within the slack; a frame spanning two screens fails the
    // second test.
    return std::any_of(screens.begin(), screens.end(), [&](const QRectF &screen) {
        return frame.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(screen)
            && screen.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(frame);
    });
}

} // namespace Zorvel::WindowFramePlacement
