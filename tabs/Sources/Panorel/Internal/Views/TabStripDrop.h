#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>
#include <utility>

namespace Panorel {

class PaneState;
class SplitViewController;

// What a tab strip decides about tabs dragged out of it and onto it.
namespace TabStripDrop {

// The tab row starts this far inside the strip's scroll area.
inline constexpr qreal rowInset = 2;
// The width of the picture of a dragged tab the strip has not measured.
inline constexpr qreal unmeasuredDragImageWidth = 150;

// The insertion index (0 … number of tabs) for a point x of the scroll area: before the
// first tab whose midpoint lies beyond the point in the row.
int indexForLocation(qreal x, qreal scrollOffset, const QList<TabItem> &tabs, const QHash<QUuid, qreal> &widths);

// Whether the area's tab drag in flight comes from this pane.
bool isSourcePane(const SplitViewController &model, const PaneID &pane);
// Whether the tab is the one lifted out of this pane by the drag in flight.
bool isTabLifted(const SplitViewController &model, const PaneID &pane, const QUuid &tabId);
// The index of this pane's lifted tab; none when nothing of this pane is lifted.
std::optional<int> liftedTabIndex(const SplitViewController &model, const PaneState &pane);

// Whether a strip takes a drag: files always, a dragged tab only while a drag of this same
// area is in flight; nothing while the area is not interactive.
bool accepts(const SplitViewController &model, bool hasFileURLs, bool hasTabTransfer);

// The tab of the area's drag in flight and the pane it comes from (the unobserved copies
// first); none when either is unknown.
std::optional<std::pair<TabItem, PaneID>> draggedTab(const SplitViewController &model);

// The first tab that is not among the known ones: the tab that grows into the strip when
// tabs were added. None when every tab is known.
std::optional<int> firstNewTab(const QList<TabItem> &tabs, const QSet<QUuid> &knownTabIds);

} // namespace TabStripDrop

} // namespace Panorel
