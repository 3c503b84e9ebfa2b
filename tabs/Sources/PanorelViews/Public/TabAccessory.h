#pragma once

#include "Panorel/Public/Types/Tab.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace Panorel {

// Where an accessory sits over a pane: centred at the top of the content area, just below
// the tab strip, or over the whole content area below the strip.
enum class TabAccessoryPlacement { TopCenter, Cover };

// One view the application lays over a pane. The id is its identity within one list: the
// pane keeps the view it made for an id for as long as that id is listed, and makes it
// with makeView only when the id first appears.
struct TabAccessory
{
    QString id;
    std::function<QWidget *()> makeView;
};

// Answers, for the selected tab of a pane and a placement, the accessories to show.
using TabAccessoryFunction = std::function<QList<TabAccessory>(const Tab &, TabAccessoryPlacement)>;

} // namespace Panorel
