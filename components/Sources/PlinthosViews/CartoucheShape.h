#pragma once

#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace Plinthos {

// A side of a rectangle, as the cartouche names them: `leading` is the minimum-x side,
// `trailing` the maximum-x side, `top` the minimum-y side, `bottom` the maximum-y side.
enum class CartoucheEdge { top, leading, bottom, trailing };

// The outline of a cartouche: a capsule, optionally with a pointed tail whose tip
// touches the middle of one side of the rectangle.
class CartoucheShape {
public:
    static constexpr qreal tailSpan = 24;
    static constexpr qreal tailDepth = 7;
    static constexpr qreal sideTailSpan = 18;
    static constexpr qreal sideTailDepth = 5.25;
    static constexpr qreal tipRadius = 2.75;
    static constexpr qreal shoulder = 0.4;
    static constexpr qreal throat = 0.7;

    // How far a tail on that side reaches out of the body.
    static qreal depth(CartoucheEdge edge);
    // The largest share of the body's edge a tail's base may take.
    static qreal maxSpanFraction(CartoucheEdge edge);

    // The body the tail leaves of `rect`.
    static QRectF bodyRect(const QRectF &rect, std::optional<CartoucheEdge> tail);
    // The tail's base width on a body.
    static qreal span(const QRectF &body, CartoucheEdge tail);
    // The outline in `rect`: body and tail united (non-zero winding).
    static QPainterPath path(const QRectF &rect, std::optional<CartoucheEdge> tail = std::nullopt);
};

} // namespace Plinthos
