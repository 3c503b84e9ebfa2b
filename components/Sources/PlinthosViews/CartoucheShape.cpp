/*
 * Builds the outline of a capsule that may carry a pointed tail on one side. The path first takes
 * the tail's depth off the given rectangle, then draws a capsule in what is left, sizes the tail's
 * base against that body and unites the two. The functions work on their arguments and the class
 * constants alone, so they share no state and can be called in any order.
 */
#include "PlinthosViews/CartoucheShape.h"

#include <cmath>

namespace Plinthos {

namespace {

bool isSide(CartoucheEdge edge)
{
    return edge == CartoucheEdge::leading || edge == CartoucheEdge::trailing;
}

} // namespace

qreal CartoucheShape::depth(CartoucheEdge edge)
{
    return isSide(edge) ? sideTailDepth : tailDepth;
}

qreal CartoucheShape::maxSpanFraction(CartoucheEdge edge)
{
    return isSide(edge) ? 0.75 : 0.45;
}

QRectF CartoucheShape::bodyRect(const QRectF &rect, std::optional<CartoucheEdge> tail)
{
    // Without a tail the body fills the whole rectangle; with one, only the tail's side moves
    // inwards, so the tip can still touch the rectangle's edge.
    if (!tail)
        return rect;
    const qreal d = depth(*tail);
    switch (*tail) {
    case CartoucheEdge::top:
        return rect.adjusted(0, d, 0, 0);
    case CartoucheEdge::bottom:
        return rect.adjusted(0, 0, 0, -d);
    case CartoucheEdge::leading:
        return rect.adjusted(d, 0, 0, 0);
    case CartoucheEdge::trailing:
        return rect.adjusted(0, 0, -d, 0);
    }
    return rect;
}

qreal CartoucheShape::span(const QRectF &body, CartoucheEdge tail)
{
    const qreal cap = isSide(tail) ? sideTailSpan : tailSpan;
    const qreal length = isSide(tail) ? body.height() : body.width();
    // The cap wins on long edges: a top tail on a body 100 wide gets min(45, 24) = 24, on one 40
    // wide 18.
    return std::min(length * maxSpanFraction(tail), cap);
}

QPainterPath CartoucheShape::path(const QRectF &rect, std::optional<CartoucheEdge> tail)
{
    const QRectF body = bodyRect(rect, tail);
    const qreal r = std::min(body.width(), body.height()) * 0.5;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    outline.addRoundedRect(body, r, r);
    if (!tail)
        return outline;

    const bool side = isSide(*tail);
    const qreal length = side ? body.height() : body.width();
    const qreal h = span(body, *tail) * 0.5;
    const qreal straight = std::max(length * 0.5 - r, 0.0);
    const qreal o = std::max(h - straight, 0.0);
    // Where the base is wider than the straight part of the edge, it moves inwards so that its
    // corners lie on the round end. On a 100 by 20 body a side tail has r = 10, h = 7.5 and no
    // straight part, so the inset is 10 - sqrt(100 - 56.25), about 3.4.
    const qreal inset = r - std::sqrt(std::max(r * r - o * o, 0.0));
    qreal base = 0;
    qreal tip = 0;
    // The direction from the tip back into the body along the tail's axis.
    qreal d = 1;
    switch (*tail) {
    case CartoucheEdge::top:
        base = body.top() + inset, tip = rect.top(), d = 1;
        break;
    case CartoucheEdge::bottom:
        base = body.bottom() - inset, tip = rect.bottom(), d = -1;
        break;
    case CartoucheEdge::leading:
        base = body.left() + inset, tip = rect.left(), d = 1;
        break;
    case CartoucheEdge::trailing:
        base = body.right() - inset, tip = rect.right(), d = -1;
        break;
    }
    const qreal c = side ? rect.center().y() : rect.center().x();
    const qreal t = tipRadius;
    // Points are written for a top or bottom tail (along, across); a side tail swaps them.
    auto at = [side](qreal along, qreal across) { return side ? QPointF(across, along) : QPointF(along, across); };

    QPainterPath tailPath;
    tailPath.moveTo(at(c - h, base));
    tailPath.cubicTo(at(c - h + ((c - t) - (c - h)) * shoulder, base), at(c - t, base + (tip - base) * throat),
                     at(c - t, tip + d * t));
    // The control point lies as far beyond the tip as the ends lie before it, so the middle of the
    // curve falls exactly on the tip.
    tailPath.quadTo(at(c, tip - d * t), at(c + t, tip + d * t));
    tailPath.cubicTo(at(c + t, base + (tip - base) * throat), at((c + h) + ((c + t) - (c + h)) * shoulder, base),
                     at(c + h, base));
    tailPath.closeSubpath();
    // A boolean union, so the overlap of body and tail never cancels out whatever the
    // directions in which the two outlines run.
    return outline.united(tailPath);
}

} // namespace Plinthos
