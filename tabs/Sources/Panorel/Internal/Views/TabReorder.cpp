/*
 * Works out where a dragged tab lands and how the strip looks meanwhile, from the tabs' widths
 * alone. The index from destination is the one the tab has after the move; offset reads it from
 * the drag state to shift the neighbours, and insertionPosition turns it into a gap for the actual
 * move.
 */
#include "Panorel/Internal/Views/TabReorder.h"

#include <cmath>

namespace Panorel::TabReorder {

qreal widthOf(const QHash<QUuid, qreal> &widths, const QUuid &tabId)
{
    return widths.value(tabId, unmeasuredTabWidth);
}

int destination(const QList<TabItem> &tabs, int from, qreal travel, const QHash<QUuid, qreal> &widths)
{
    // A bad index comes back unchanged, and zero travel has no direction to walk in.
    if (from < 0 || from >= tabs.size() || travel == 0)
        return from;
    const bool pinned = tabs.at(from).isPinned;
    const int step = travel > 0 ? 1 : -1;
    const qreal distance = std::abs(travel);
    int result = from;
    qreal passed = 0;
    for (int j = from + step; j >= 0 && j < tabs.size(); j += step) {
        if (tabs.at(j).isPinned != pinned)
            break;
        const qreal width = widthOf(widths, tabs.at(j).id);
        passed += width;
        // With neighbours 100 wide and a travel of 160, the first midpoint is at 50 and the second
        // at 150, so both are passed; the third, at 250, ends the walk.
        if (passed - width / 2 < distance)
            result = j;
        else
            break;
    }
    return result;
}

qreal offset(const std::optional<TabReorderState> &state, const QUuid &tabId, int index)
{
    if (!state)
        return 0;
    if (tabId == state->tabId)
        return state->dragOffset;
    const int source = state->sourceIndex, target = state->destinationIndex;
    if (source < target && index > source && index <= target)
        return -state->draggedTabWidth;
    if (target < source && index >= target && index < source)
        return state->draggedTabWidth;
    return 0;
}

int insertionPosition(int source, int destination)
{
    // The tab still takes up its old place when gaps are counted, so moving from 0 to 2 needs gap
    // 3, while moving from 2 to 0 needs gap 0.
    return source < destination ? destination + 1 : destination;
}

bool leavesStrip(qreal verticalTravel, std::optional<qreal> pointerXInBar, qreal barWidth)
{
    if (std::abs(verticalTravel) > handOverDistance)
        return true;
    return pointerXInBar && (*pointerXInBar < -handOverDistance || *pointerXInBar > barWidth + handOverDistance);
}

} // namespace Panorel::TabReorder
