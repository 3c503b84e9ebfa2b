// Tabs and files dropped on a pane's content.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Internal/Models/TabTransferData.h"

namespace Panorel {

// A drag begun in this area is carried out directly on the model. For any other, the tab is read
// from the drag data and the decision is left to onExternalTabDrop.
bool PanorelController::handlePaneContentTabDrop(const QMimeData *data, const PaneID &targetPane, DropZone zone)
{
    SplitViewController &model = *d->internalController;
    // Both values are copies, so they outlast the endTabDrag() call below. The active drag fields
    // take precedence over the model's other record of a drag.
    const std::optional<TabItem> dragged = model.activeDragTab ? model.activeDragTab : model.draggingTab();
    const std::optional<PaneID> source =
        model.activeDragSourcePaneId ? model.activeDragSourcePaneId : model.dragSourcePaneId();

    if (dragged && source) {
        // A drag that started in this area: no need to read the drag data.
        model.endTabDrag();
        // A drop on the centre of the tab's own pane moves nothing but still counts as handled.
        if (zone == DropZone::Center) {
            if (*source != targetPane)
                moveTab(dragged->tabId(), targetPane, std::nullopt);
        } else {
            // Only zones other than Center get here, and the code relies on orientation() having a
            // value for each of them.
            splitPane(targetPane, *DropZones::orientation(zone), dragged->tabId(), DropZones::insertsFirst(zone));
        }
        return true;
    }

    if (!data)
        return false;
    const auto payload = TabTransferData::readDrop(*data);
    if (!payload)
        return false;
    ExternalTabDropRequest request;
    request.tabId = payload->tab.tabId();
    request.sourcePaneId = PaneID(payload->sourcePaneId);
    request.destination.targetPane = targetPane;
    if (zone == DropZone::Center) {
        request.destination.kind = ExternalTabDropRequest::Destination::Kind::Insert;
    } else {
        request.destination.kind = ExternalTabDropRequest::Destination::Kind::Split;
        request.destination.orientation = *DropZones::orientation(zone);
        request.destination.insertFirst = DropZones::insertsFirst(zone);
    }
    // Without a handler the drop is refused, as nothing here can fetch a tab from another area.
    return onExternalTabDrop ? onExternalTabDrop(request) : false;
}

bool PanorelController::handlePaneContentFileURLDrop(const QList<QUrl> &fileURLs, const PaneID &targetPane,
                                                     DropZone zone, PaneDropView *in, const QPointF &windowPoint)
{
    if (fileURLs.isEmpty())
        return false;
    // The handler goes first. If it is missing or declines, the signal passes the files on, and
    // the drop counts as accepted whether or not anyone listens.
    if (onPaneFileURLDrop && onPaneFileURLDrop(PaneFileURLDropRequest{fileURLs, targetPane, windowPoint, in, zone}))
        return true;
    Q_EMIT fileURLsDropped(fileURLs, targetPane, zone, PanorelDelegate::noDropIndex);
    return true;
}

bool PanorelController::shouldConsumerClaimPaneContentFileURLDrop(const QList<QUrl> &fileURLs,
                                                                  const PaneID &targetPane, PaneDropView *in,
                                                                  const QPointF &windowPoint)
{
    if (fileURLs.isEmpty() || !willConsumerClaimPaneFileURLDrop)
        return false;
    // Only asks the handler and drops nothing. The zone comes from the cursor position mapped into
    // the view; without a view it stays Center.
    DropZone zone = DropZone::Center;
    if (in)
        zone = DropZones::fromPaneCursor(in->mapFromWindow(windowPoint), in->boundsSize(), in->isFlipped());
    return willConsumerClaimPaneFileURLDrop(PaneFileURLDropRequest{fileURLs, targetPane, windowPoint, in, zone});
}

} // namespace Panorel
