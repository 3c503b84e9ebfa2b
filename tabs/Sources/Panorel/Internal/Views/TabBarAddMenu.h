#pragma once

#include "Panorel/Internal/Styling/MenuBuilders.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/Types/PaneID.h"

#include <QKeySequence>
#include <QList>
#include <optional>

namespace Panorel {

class PanorelController;

// The entries of a pane's add menu and how their shortcuts are shown.
namespace TabBarAddMenu {

// The application's entries for the pane when it gives a builder; otherwise "New Tab", a
// divider, "Split Right" and "Split Down" with the appearance's labels, symbols and
// shortcuts. The actions hold the controller weakly: once it is gone they do nothing.
QList<AddMenuEntry> entries(PanorelController *controller, const PaneID &pane,
                            const std::optional<AddButtonMenuBuilder> &builder);

// The key a menu item shows for a shortcut: its first key with only its Ctrl, Shift, Alt
// and Meta parts; empty without a shortcut.
QKeySequence keyEquivalent(const std::optional<QKeySequence> &shortcut);

} // namespace TabBarAddMenu

} // namespace Panorel
