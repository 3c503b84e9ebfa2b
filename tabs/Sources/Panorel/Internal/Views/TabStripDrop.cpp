/*
 * Answers a tab strip's questions about a drag: whether to accept it, which tab is lifted and
 * where a drop would insert. The drag's state belongs to SplitViewController, which offers it
 * twice, as activeDragTab with activeDragSourcePaneId and as draggingTab with dragSourcePaneId.
 * These functions only read it, and where one copy must be chosen the active one comes first.
 */
#include "Panorel/Internal/Views/TabStripDrop.h"

#include "Panorel/Internal/Controllers/SplitViewController.h"
#include "Panorel/Internal/Models/PaneState.h"
#include "Panorel/Internal/Views/TabReorder.h"

namespace Panorel::TabStripDrop {

int indexForLocation(qreal x, qreal scrollOffset, const QList<TabItem> &tabs, const QHash<QUuid, qreal> &widths)
{
    // Converts to row coordinates. With x 90, a scroll offset of 30 and the inset of 2, the point
    // is at 118; for tabs 100 wide it lies past the first midpoint, 50, but before the second,
    // 150, so the index is 1.
    const qreal inRow = x + scrollOffset - rowInset;
    qreal start = 0;
    for (int k = 0; k < tabs.size(); ++k) {
        const qreal width = TabReorder::widthOf(widths, tabs.at(k).id);
        if (inRow < start + width / 2)
            return k;
        start += width;
    }
    return int(tabs.size());
}

bool isSourcePane(const SplitViewController &model, const PaneID &pane)
{
    return model.dragSourcePaneId() == pane;
}

bool isTabLifted(const SplitViewController &model, const PaneID &pane, const QUuid &tabId)
{
    if (!isSourcePane(model, pane))
        return false;
    // Either copy may name the tab, so a mismatch here is not yet an answer.
    if (model.draggingTab() && model.draggingTab()->id == tabId)
        return true;
    return model.activeDragTab && model.activeDragTab->id == tabId;
}

std::optional<int> liftedTabIndex(const SplitViewController &model, const PaneState &pane)
{
    if (!isSourcePane(model, pane.id()))
        return std::nullopt;
    const std::optional<TabItem> &lifted = model.activeDragTab ? model.activeDragTab : model.draggingTab();
    if (!lifted)
        return std::nullopt;
    // The lifted tab may no longer be in the pane; the negative index then becomes none.
    const qsizetype index = pane.indexOfTab(lifted->id);
    return index >= 0 ? std::optional<int>(int(index)) : std::nullopt;
}

bool accepts(const SplitViewController &model, bool hasFileURLs, bool hasTabTransfer)
{
    if (!model.isInteractive())
        return false;
    if (hasFileURLs)
        return true;
    if (!hasTabTransfer)
        return false;
    // The transfer data alone is not enough: without a tab in the controller, draggedTab would
    // have nothing to hand over.
    return model.activeDragTab.has_value() || model.draggingTab().has_value();
}

std::optional<std::pair<TabItem, PaneID>> draggedTab(const SplitViewController &model)
{
    const std::optional<TabItem> tab = model.activeDragTab ? model.activeDragTab : model.draggingTab();
    const std::optional<PaneID> source =
        model.activeDragSourcePaneId ? model.activeDragSourcePaneId : model.dragSourcePaneId();
    if (!tab || !source)
        return std::nullopt;
    return std::make_pair(*tab, *source);
}

std::optional<int> firstNewTab(const QList<TabItem> &tabs, const QSet<QUuid> &knownTabIds)
{
    for (int i = 0; i < tabs.size(); ++i) {
        // When several tabs are new, only the leftmost is reported.
        if (!knownTabIds.contains(tabs.at(i).id))
            return i;
    }
    return std::nullopt;
}

} // namespace Panorel::TabStripDrop
