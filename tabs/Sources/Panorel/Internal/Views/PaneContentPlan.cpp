/*
 * Turns a pane's tabs and selection into content slots. An empty pane gets no slots, recreating on
 * switch gives exactly one, and otherwise each tab gets a slot, built or not.
 */
#include "Panorel/Internal/Views/PaneContentPlan.h"

#include "Panorel/Internal/Models/PaneState.h"

namespace Panorel {

std::optional<QUuid> PaneContentPlan::keptAliveActiveTab(const PaneState &pane)
{
    if (pane.tabs().isEmpty())
        return std::nullopt;
    const std::optional<QUuid> id = pane.selectedTabId() ? pane.selectedTabId() : pane.tabs().first().id;
    // A selection that names no tab of the pane does not fall back to the first tab, so plan then
    // marks no slot as shown.
    return pane.indexOfTab(*id) >= 0 ? id : std::nullopt;
}

PaneContentPlan PaneContentPlan::plan(const PaneState &pane, const Inputs &inputs)
{
    PaneContentPlan result;
    const bool live = inputs.isFocused && inputs.isInteractive;
    if (pane.tabs().isEmpty()) {
        result.showsEmptyPane = true;
        result.emptyPaneIsActive = live;
        return result;
    }
    if (inputs.lifecycle == ContentViewLifecycle::RecreateOnSwitch) {
        // Only one content exists: the selected tab's, or the first tab's without one.
        const auto selected = pane.selectedTab();
        result.contents.append({selected ? *selected : pane.tabs().first(), true, true, live});
        return result;
    }
    const auto active = keptAliveActiveTab(pane);
    for (const TabItem &tab : pane.tabs()) {
        const bool isActive = active && tab.id == *active;
        // The active tab is built even if mountedTabIds lacks it, which is how a lazily mounted
        // tab gets its first content.
        const bool isBuilt = isActive || !inputs.lazyTabMounting || inputs.mountedTabIds.contains(tab.id);
        result.contents.append({tab, isBuilt, isActive && isBuilt, isActive && live});
    }
    return result;
}

} // namespace Panorel
