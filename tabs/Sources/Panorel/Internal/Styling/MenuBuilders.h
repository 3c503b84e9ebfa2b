#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QList>
#include <functional>

namespace Panorel {

// Builds the context menu of one tab in one pane. Without one, a tab's menu holds only
// "Close Tab".
struct TabContextMenuBuilder
{
    std::function<QList<AddMenuEntry>(const TabItem &, const PaneID &)> build;
};

// Builds the entries of a pane's add menu, which replace the tab bar's default entries.
struct AddButtonMenuBuilder
{
    std::function<QList<AddMenuEntry>(const PaneID &)> build;
};

} // namespace Panorel
