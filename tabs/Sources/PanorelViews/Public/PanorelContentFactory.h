#pragma once

#include "Panorel/Public/Types/PaneID.h"
#include "Panorel/Public/Types/Tab.h"

class QWidget;

namespace Panorel {

// What an application shows in the panes of an area: the content of each tab and what a
// pane without tabs shows. The area asks when it first needs a widget and takes each one
// it is given as a child. The base answers no tab content and, for an empty pane, the
// default "No Open Tabs" view. A factory outlives the areas that use it. GUI thread only.
class PanorelContentFactory
{
public:
    virtual ~PanorelContentFactory();

    // The content of a tab of a pane; none: the pane shows nothing for the tab.
    virtual QWidget *makeTabContent(const Tab &tab, const PaneID &pane);
    // What a pane without tabs shows; none: nothing.
    virtual QWidget *makeEmptyPaneContent(const PaneID &pane);
};

} // namespace Panorel
