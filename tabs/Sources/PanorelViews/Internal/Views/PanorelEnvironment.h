#pragma once

#include "Panorel/Internal/Controllers/SplitViewController.h"
#include "Panorel/Internal/Models/GeometryChange.h"
#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Internal/Styling/MenuBuilders.h"
#include "Panorel/Public/PanorelConfiguration.h"
#include "Panorel/Public/PanorelController.h"
#include "PanorelViews/Public/TabAccessory.h"

class QWidget;

#include <QPointer>
#include <functional>
#include <optional>

namespace Panorel {

class PanorelContentFactory;

// The application's accessories for the engine's tab records.
struct TabAccessoryBuilder
{
    std::function<QList<TabAccessory>(const TabItem &, TabAccessoryPlacement)> build;
};

// What every view of one area reads: the area's controllers, the application's content
// factory and its menu builders. Handed down from the root view to each pane and divider.
struct PanorelEnvironment
{
    QPointer<PanorelController> panorelController;
    QPointer<SplitViewController> controller;
    // None: panes build no contents at all.
    PanorelContentFactory *contentFactory = nullptr;
    std::optional<TabContextMenuBuilder> tabContextMenuBuilder;
    std::optional<AddButtonMenuBuilder> addButtonMenuBuilder;
    std::optional<TabAccessoryBuilder> tabAccessoryBuilder;
};

// The settings the split view container hands on to the flat layout, its panes and dividers.
struct SplitAreaSettings
{
    PanorelConfiguration::Appearance appearance;
    bool showSplitButtons = true;
    ContentViewLifecycle contentViewLifecycle = ContentViewLifecycle::RecreateOnSwitch;
    std::function<void(const GeometryChange &)> onGeometryChange;
    bool enableAnimations = true;
    double animationDuration = 0.15; // seconds
};

} // namespace Panorel
