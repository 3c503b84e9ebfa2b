#pragma once

#include "Panorel/Internal/Models/TabItem.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

namespace Panorel {

// A tab being dragged sideways inside its own strip.
struct TabReorderState
{
    QUuid tabId;
    int sourceIndex = 0;         // the tab's index when the drag started
    int destinationIndex = 0;    // where it would land if released now
    qreal dragOffset = 0;        // the pointer's horizontal travel: the dragged tab's offset
    qreal draggedTabWidth = 0;   // how far its neighbours slide aside

    friend bool operator==(const TabReorderState &, const TabReorderState &) = default;
};

// The arithmetic of reordering a tab by dragging it in its strip. The strip puts no space
// between its tabs, so widths alone give positions.
namespace TabReorder {

// The width counted for a tab the strip has not measured.
inline constexpr qreal unmeasuredTabWidth = 48;
// How far the pointer may leave the strip before the drag becomes a drag between strips.
inline constexpr qreal handOverDistance = 15;

qreal widthOf(const QHash<QUuid, qreal> &widths, const QUuid &tabId);

// Where the tab at `from` lands after a horizontal travel of `travel` points: it passes a
// neighbour once the travel exceeds the widths of the tabs already passed plus half that
// neighbour's width. It never crosses between the pinned tabs and the others.
int destination(const QList<TabItem> &tabs, int from, qreal travel, const QHash<QUuid, qreal> &widths);

// The horizontal offset of the tab at `index` while `state` is in progress: the dragged tab
// follows the pointer, the tabs between its old and new place slide aside by its width.
qreal offset(const std::optional<TabReorderState> &state, const QUuid &tabId, int index);

// The gap (counted before the move) that puts the tab from `source` at index `destination`.
int insertionPosition(int source, int destination);

// Whether the drag leaves the strip: more than 15 points up or down, or the pointer more
// than 15 points beyond either end of the bar. Without the pointer's place in the bar
// (the bar is not in a window yet) only the vertical test applies.
bool leavesStrip(qreal verticalTravel, std::optional<qreal> pointerXInBar, qreal barWidth);

} // namespace TabReorder

} // namespace Panorel
