#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Public/PanorelConfiguration.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

namespace Panorel {

class PaneState;

// Which tab contents of a pane exist, which one is shown and which is told it is the live,
// focused content. The pane container builds, shows and hides content views by it.
struct PaneContentPlan
{
    struct Slot
    {
        TabItem tab;
        bool isBuilt = true;          // false: lazy mounting keeps this tab without content yet
        bool isShown = false;         // the active tab's content; the others are hidden
        bool isContentActive = false; // shown, in the focused pane, in an interactive area
    };

    bool showsEmptyPane = false;
    bool emptyPaneIsActive = false;
    QList<Slot> contents; // in strip order

    struct Inputs
    {
        ContentViewLifecycle lifecycle = ContentViewLifecycle::RecreateOnSwitch;
        bool lazyTabMounting = false;
        QSet<QUuid> mountedTabIds; // tabs whose content was built once (lazy mounting)
        bool isFocused = false;
        bool isInteractive = true;
    };

    static PaneContentPlan plan(const PaneState &pane, const Inputs &inputs);

    // The tab whose content is shown when every tab keeps its content: the selection, or the
    // first tab without one; none when the selection names no tab of the pane.
    static std::optional<QUuid> keptAliveActiveTab(const PaneState &pane);
};

} // namespace Panorel
