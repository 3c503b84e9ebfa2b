#pragma once

#include "Panorel/Internal/Models/SplitNode.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>

namespace Panorel {

class PaneState;
class SplitViewController;

// Where the flat layout puts every pane and divider of an area. Every pane of the whole tree
// gets a place, so its view survives any change of the tree's shape: panes outside the
// shown (zoomed) node are parked far off to the left at the area's size, unseen and out of
// reach of the mouse.
struct FlatSplitPlacement
{
    struct Pane
    {
        std::shared_ptr<PaneState> pane;
        QRectF rect;
        bool isShown = true;
    };

    static constexpr qreal dividerThickness = 1;
    static constexpr qreal parkedX = -100000;

    QList<Pane> panes; // tree order, including panes hidden by a zoom
    QList<DividerDescriptor> dividers;

    // The zoomed pane's node when the zoomed pane is in the tree, else the whole tree.
    static SplitNode renderedNode(const SplitViewController &model);
    // ratioFor may replace a split's ratio (a split's entry animation); none: the model's.
    static FlatSplitPlacement place(const SplitViewController &model, const QSizeF &size,
                                    const std::function<std::optional<qreal>(const QUuid &)> &ratioFor = nullptr);
};

} // namespace Panorel
