/*
 * Lays out only the rendered node, then walks the whole tree and pairs each pane with its frame
 * from that layout or with the parked rectangle.
 */
#include "Panorel/Internal/Views/FlatSplitPlacement.h"

#include "Panorel/Internal/Controllers/SplitViewController.h"

#include <algorithm>

namespace Panorel {

SplitNode FlatSplitPlacement::renderedNode(const SplitViewController &model)
{
    if (const auto zoomed = model.zoomedNode())
        return *zoomed;
    return model.rootNode();
}

FlatSplitPlacement FlatSplitPlacement::place(const SplitViewController &model, const QSizeF &size,
                                             const std::function<std::optional<qreal>(const QUuid &)> &ratioFor)
{
    const FlatLayout layout = renderedNode(model).layout(QRectF(QPointF(0, 0), size), dividerThickness, ratioFor);
    // At least 1 by 1, so a parked pane's rectangle is not empty even while the area has no size.
    const QRectF parked(parkedX, 0, std::max<qreal>(size.width(), 1), std::max<qreal>(size.height(), 1));
    FlatSplitPlacement placement;
    // Walks the model's root, not the rendered node, or panes hidden by a zoom would get no entry.
    for (const auto &pane : model.rootNode().allPanes()) {
        const auto it = layout.paneFrames.constFind(pane->id());
        if (it != layout.paneFrames.constEnd())
            placement.panes.append({pane, *it, true});
        else
            placement.panes.append({pane, parked, false});
    }
    placement.dividers = layout.dividers;
    return placement;
}

} // namespace Panorel
