/*
 * Turns a strip's width and tab count into tab sizes and positions. sizeThatFits stores equal
 * widths in the cache; placeSubviews reuses them, or takes the widths from insertionWidths while
 * an insertion is under way, then advances x from the leading edge. A lifted tab keeps its index
 * at zero width, so indices still match the caller's tabs.
 */
#include "Panorel/Internal/Views/TabBarLayout.h"

#include <algorithm>
#include <numeric>

namespace Panorel {

TabWidthCalculator::Result TabWidthCalculator::insertionWidths(qreal containerWidth, int n, int insertedIndex,
                                                               std::optional<int> liftedTabIndex,
                                                               qreal progress) const
{
    Result result;
    if (n <= 0)
        return result;
    // The tab count before the insertion, held at 1 or more so that inserting the first tab does
    // not divide by zero.
    const int m = std::max(n - 1, 1);
    qreal before = (containerWidth - (m - 1) * spacing) / m;
    qreal after = (containerWidth - (n - 1) * spacing) / n;
    if (!expandToFill) {
        before = std::min(before, maxTabWidth);
        after = std::min(after, maxTabWidth);
    }
    before = std::max(before, minTabWidth);
    after = std::max(after, minTabWidth);
    // In 600 with three tabs and no spacing, before is 300 and after is 200; at progress 0.5 the
    // others are 250 and the new tab is 100, still 600 in all.
    const qreal other = before + (after - before) * progress;
    for (int i = 0; i < n; ++i) {
        if (i == insertedIndex) {
            result.widths.append(after * progress);
            result.spacings.append(spacing * progress);
        } else if (liftedTabIndex && i == *liftedTabIndex) {
            result.widths.append(0);
            result.spacings.append(spacing);
        } else {
            result.widths.append(other);
            result.spacings.append(spacing);
        }
    }
    return result;
}

QList<qreal> TabBarLayout::equalWidths(qreal available, int n) const
{
    // An open drop slot takes an equal share: 600 with three tabs and no spacing gives 150 each
    // instead of 200.
    const int slotCount = dropTargetIndex ? n + 1 : n;
    qreal width = (available - spacing * (slotCount - 1)) / slotCount;
    if (!expandToFill)
        width = std::min(width, maxTabWidth);
    // Applied last, so the minimum wins: five tabs in 600 get 140 rather than 120, and
    // sizeThatFits then reports 700 when there is no spacing.
    width = std::max(width, minTabWidth);
    QList<qreal> widths;
    for (int i = 0; i < n; ++i)
        widths.append(liftedTabIndex && i == *liftedTabIndex ? 0 : width);
    return widths;
}

QSizeF TabBarLayout::sizeThatFits(std::optional<qreal> proposedWidth, const QList<qreal> &tabHeights,
                                  CacheData &cache) const
{
    const int n = int(tabHeights.size());
    // An empty list has no largest element to read, hence the fixed height.
    const qreal height = n == 0 ? 26 : *std::max_element(tabHeights.cbegin(), tabHeights.cend());
    const qreal available = proposedWidth.value_or(0);
    cache.tabWidths = n == 0 ? QList<qreal>() : equalWidths(available, n);
    cache.totalWidth = std::accumulate(cache.tabWidths.cbegin(), cache.tabWidths.cend(), qreal(0))
        + spacing * std::max(n - 1, 0);
    return QSizeF(std::max(available, cache.totalWidth), height);
}

QList<TabBarLayout::Placement> TabBarLayout::placeSubviews(const QRectF &bounds, int n, const CacheData &cache) const
{
    // A cache filled for another number of tabs is not used, which keeps the indexing below in
    // range.
    QList<qreal> widths = cache.tabWidths.size() == n ? cache.tabWidths : equalWidths(bounds.width(), n);
    QList<qreal> spacings(n, spacing);
    if (insertedTabIndex && insertionProgress < 1) {
        const auto grown =
            calculator().insertionWidths(bounds.width(), n, *insertedTabIndex, liftedTabIndex, insertionProgress);
        widths = grown.widths;
        spacings = grown.spacings;
    }
    QList<Placement> placements;
    qreal x = bounds.left();
    const qreal midY = bounds.center().y();
    for (int i = 0; i < n; ++i) {
        if (dropTargetIndex && i == *dropTargetIndex) {
            qreal gap = (bounds.width() - spacing * n) / (n + 1);
            if (!expandToFill)
                gap = std::min(gap, maxTabWidth);
            // Moves this tab and those after it; an index equal to n matches no tab and shifts
            // nothing.
            x += spacing + gap;
        }
        placements.append({QPointF(x, midY), QSizeF(widths.at(i), bounds.height())});
        x += widths.at(i) + spacings.at(i);
    }
    return placements;
}

} // namespace Panorel
