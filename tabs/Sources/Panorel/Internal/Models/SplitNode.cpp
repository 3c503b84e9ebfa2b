/*
 * Answers questions about the split tree by recursion: a pane answers for itself, and a split asks
 * its first child, then its second. Searches stop at the first match, while the collecting methods
 * pass one output container down the whole tree. There are two geometry passes: the bounds pass
 * divides a rectangle purely by ratio, and the layout pass first sets the divider thickness aside.
 * Both work from the split's stored divider position, which layout lets a callback replace.
 */
#include "Panorel/Internal/Models/SplitNode.h"

#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Models/SplitState.h"

#include <algorithm>
#include <cmath>

namespace Panorel {

QUuid SplitNode::id() const
{
    return isPane() ? pane()->id().id() : split()->id();
}

int SplitNode::paneCount() const
{
    if (isPane())
        return 1;
    return split()->first().paneCount() + split()->second().paneCount();
}

void SplitNode::collectPanes(QList<std::shared_ptr<PaneState>> &out) const
{
    if (isPane()) {
        out.append(pane());
        return;
    }
    split()->first().collectPanes(out);
    split()->second().collectPanes(out);
}

QList<std::shared_ptr<PaneState>> SplitNode::allPanes() const
{
    QList<std::shared_ptr<PaneState>> panes;
    collectPanes(panes);
    return panes;
}

QList<PaneID> SplitNode::allPaneIds() const
{
    QList<PaneID> ids;
    for (const auto &pane : allPanes())
        ids.append(pane->id());
    return ids;
}

std::shared_ptr<PaneState> SplitNode::findPane(const PaneID &id) const
{
    if (isPane())
        return pane()->id() == id ? pane() : nullptr;
    // The second subtree is searched only when the first has no match.
    if (auto found = split()->first().findPane(id))
        return found;
    return split()->second().findPane(id);
}

std::optional<SplitNode> SplitNode::findNode(const PaneID &containing) const
{
    if (isPane())
        return pane()->id() == containing ? std::optional<SplitNode>(*this) : std::nullopt;
    if (auto found = split()->first().findNode(containing))
        return found;
    return split()->second().findNode(containing);
}

void SplitNode::collectBounds(const QRectF &r, QList<PaneBounds> &out) const
{
    if (isPane()) {
        out.append({pane()->id(), r});
        return;
    }
    const auto &s = split();
    const qreal p = s->dividerPosition();
    if (s->orientation() == SplitOrientation::Horizontal) {
        // A position of 0.25 in a width of 800 gives the first child 200 and the second 600,
        // starting at x + 200.
        s->first().collectBounds(QRectF(r.x(), r.y(), p * r.width(), r.height()), out);
        s->second().collectBounds(QRectF(r.x() + p * r.width(), r.y(), (1 - p) * r.width(), r.height()), out);
    } else {
        s->first().collectBounds(QRectF(r.x(), r.y(), r.width(), p * r.height()), out);
        s->second().collectBounds(QRectF(r.x(), r.y() + p * r.height(), r.width(), (1 - p) * r.height()), out);
    }
}

QList<PaneBounds> SplitNode::computePaneBounds(const QRectF &rect) const
{
    QList<PaneBounds> bounds;
    collectBounds(rect, bounds);
    return bounds;
}

void SplitNode::layoutInto(const QRectF &r, qreal t, const std::function<std::optional<qreal>(const QUuid &)> &ratioFor,
                           FlatLayout &out) const
{
    if (isPane()) {
        out.paneFrames.insert(pane()->id(), r);
        return;
    }
    const auto &s = split();
    // The callback may be empty, or answer none for a split; either way the stored position is
    // used.
    std::optional<qreal> provided = ratioFor ? ratioFor(s->id()) : std::nullopt;
    const qreal ratio = provided ? *provided : s->dividerPosition();
    const bool horizontal = s->orientation() == SplitOrientation::Horizontal;
    const qreal length = horizontal ? r.width() : r.height();
    // The divider's thickness comes off before the ratio applies: a length of 101 with thickness 1
    // leaves 100 to share. In an area thinner than the divider both children get length 0 instead
    // of a negative one.
    const qreal available = length - t > 0 ? length - t : 0;
    const qreal firstLength = ratio * available;
    // Taken as the remainder, so both children together fill the available length.
    const qreal secondLength = available - firstLength;

    QRectF firstRect, divider, secondRect;
    if (horizontal) {
        firstRect = QRectF(r.x(), r.y(), firstLength, r.height());
        divider = QRectF(r.x() + firstLength, r.y(), t, r.height());
        secondRect = QRectF(r.x() + firstLength + t, r.y(), secondLength, r.height());
    } else {
        firstRect = QRectF(r.x(), r.y(), r.width(), firstLength);
        divider = QRectF(r.x(), r.y() + firstLength, r.width(), t);
        secondRect = QRectF(r.x(), r.y() + firstLength + t, r.width(), secondLength);
    }
    // Added before the recursion, so an outer split's divider precedes those nested inside it.
    out.dividers.append({s->id(), s->orientation(), divider, available});
    s->first().layoutInto(firstRect, t, ratioFor, out);
    s->second().layoutInto(secondRect, t, ratioFor, out);
}

FlatLayout SplitNode::layout(const QRectF &rect, qreal thickness,
                             const std::function<std::optional<qreal>(const QUuid &)> &ratioFor) const
{
    FlatLayout result;
    layoutInto(rect, thickness, ratioFor, result);
    return result;
}

namespace DividerClamp {

qreal clampedRatio(qreal proposed, qreal requestedMinimum, qreal available)
{
    // With no length to share, no minimum can be worked out, so only the range 0 to 1 applies.
    qreal lo = 0;
    qreal hi = 1;
    if (available > 0) {
        // For 100 available, a minimum of 30 gives limits 0.3 and 0.7. A minimum of 80 is cut to
        // 50, so both limits become 0.5 and the divider stays in the middle.
        const qreal extent = std::min(available / 2, std::max(requestedMinimum, qreal(1)));
        lo = std::min(extent / available, qreal(0.5));
        hi = 1 - lo;
    }
    const qreal ratio = std::min(std::max(proposed, lo), hi);
    // lo never exceeds 0.5 and hi never falls below it, so snapping after the clamp stays within
    // the limits: 0.495 becomes 0.5.
    return std::fabs(ratio - 0.5) < 0.01 ? 0.5 : ratio;
}

} // namespace DividerClamp

} // namespace Panorel
