// Splits, focus, zoom, divider positions and geometry reports.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"

#include "Panorel/Public/Types/UUIDText.h"

#include <QPointer>
#include <QTimer>

namespace Panorel {

// Without a tab the new pane may open with the configured placeholder.
std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const std::optional<Tab> &withTab, bool insertFirst)
{
    return d->splitWithTab(pane, orientation, withTab, true, insertFirst);
}

// The caller's tab is always present here, so the placeholder is never asked for.
std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const Tab &withTab, bool insertFirst)
{
    return d->splitWithTab(pane, orientation, withTab, false, insertFirst);
}

// Shared by the two overloads that bring a new tab or none. Refusals by the configuration, the
// target lookup or the delegate come before any change; then the tree is split, the store is
// brought up to date, and the signals go out last. Returns the new pane's id.
std::optional<PaneID> PanorelControllerPrivate::splitWithTab(const std::optional<PaneID> &pane,
                                                             SplitOrientation orientation,
                                                             const std::optional<Tab> &tab, bool usePlaceholder,
                                                             bool insertFirst)
{
    if (!configuration.allowSplits)
        return std::nullopt;
    // No pane given means the focused one; with neither there is nothing to split.
    const std::optional<PaneID> target = pane ? pane : q->focusedPaneId();
    // A pane that is not in the tree is refused before anything changes.
    if (!target || !findPane(*target))
        return std::nullopt;
    if (PanorelDelegate *owner = delegate) {
        if (!owner->splitTabBarShouldSplitPane(q, *target, orientation))
            return std::nullopt;
    }
    std::optional<Tab> newTab = tab;
    // If the caller gave no tab and no placeholder is configured, the new pane starts empty, and
    // the tab's store write, history seed and tabAdded are skipped.
    if (!newTab && usePlaceholder && configuration.placeholderTab)
        newTab = configuration.placeholderTab();
    const std::optional<TabItem> item = newTab ? std::optional<TabItem>(TabItem::fromTab(*newTab)) : std::nullopt;

    internalController->clearPaneZoom();
    const auto split = internalController->splitPane(*target, orientation, item, insertFirst);
    if (!split)
        return std::nullopt; // the target left the tree while the delegate was asked
    const PaneID newPaneId = *q->focusedPaneId(); // the split focused its new pane
    // The split is stored before the tab and the focus, because those later writes refer to the
    // pane it created.
    saveSplit(*target, split);
    const auto newPane = findPane(newPaneId);
    if (item && newPane) {
        save(*item, *newPane);
        seedHistory(*item);
    }
    saveFocus();
    // Listeners hear of the pane before the tab inside it, and of the focus last.
    Q_EMIT q->paneSplit(*target, newPaneId, orientation);
    if (newTab)
        Q_EMIT q->tabAdded(*newTab, newPaneId);
    announceShownSelection(newPaneId);
    Q_EMIT q->paneFocused(newPaneId);
    return newPaneId;
}

// Moves an existing tab into the new pane. The tab is taken out of its source first, so each exit
// after that point has to leave it in some pane. No tabAdded is emitted for it, since it is the
// same tab.
std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const TabID &movingTab, bool insertFirst)
{
    if (!d->configuration.allowSplits)
        return std::nullopt;
    const auto source = d->locate(movingTab);
    if (!source)
        return std::nullopt;
    const auto sourcePane = source->pane;
    // Without a pane argument the tab's own pane is split, not the focused one.
    const PaneID target = pane ? *pane : sourcePane->id();
    // A stale target is refused before the tab leaves its pane, so the tab is never lost.
    if (!d->findPane(target))
        return std::nullopt;
    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldSplitPane(this, target, orientation))
            return std::nullopt;
    }
    // Counted before the split, since afterwards the tree has at least two panes in any case.
    const bool hadSeveralPanes = d->internalController->rootNode().paneCount() > 1;
    // A copy, taken while the tab is still in its pane; both the new pane and the way back are
    // filled from it.
    const TabItem moved = source->item();
    sourcePane->removeTab(moved.id);
    d->saveSelection(*sourcePane);

    bool closeSource = false;
    if (sourcePane->tabs().isEmpty()) {
        // Splitting a pane with its own only tab keeps that pane: it gets the placeholder, if one
        // is configured, and the moved tab goes to the new pane. A different source pane that runs
        // empty is marked for closing instead.
        if (sourcePane->id() == target) {
            if (d->configuration.placeholderTab) {
                d->addPlaceholderTab(d->configuration.placeholderTab(), *sourcePane, true);
                d->announceShownSelection(sourcePane->id());
            }
        } else {
            closeSource = d->configuration.autoCloseEmptyPanes && hadSeveralPanes;
        }
    }

    d->internalController->clearPaneZoom();
    const auto split = d->internalController->splitPaneWithTab(target, orientation, moved, insertFirst);
    if (!split) {
        // The target left the tree while the delegate was asked: the tab goes back, never lost.
        sourcePane->addTab(moved, true);
        d->saveSelection(*sourcePane);
        return std::nullopt;
    }
    const PaneID newPaneId = *focusedPaneId(); // the split focused its new pane
    d->saveSplit(target, split);
    const auto newPane = d->findPane(newPaneId);
    if (newPane) {
        d->saveMoved(moved, *newPane);
        d->saveSelection(*newPane);
    }
    // The source closes only after the split succeeded, because a failed split puts the tab back
    // into it.
    if (closeSource) {
        if (const auto collapsed = d->internalController->closePane(sourcePane->id()))
            d->saveCollapse(*collapsed);
        // Set again after the close, so that the focus stored and reported below is the new pane.
        if (newPane)
            d->internalController->setFocusedPane(newPane);
    }
    d->saveFocus();
    Q_EMIT paneSplit(target, newPaneId, orientation);
    d->announceShownSelection(newPaneId);
    Q_EMIT paneFocused(newPaneId);
    return newPaneId;
}

void PanorelController::focusPane(const PaneID &id)
{
    const auto pane = d->findPane(id);
    // An unknown pane changes nothing and is not reported.
    if (!pane)
        return;
    // Read before the focus is set, as the two would be equal afterwards. Focusing the focused
    // pane again stores and reports nothing.
    const bool alreadyFocused = focusedPaneId() == id;
    d->internalController->setFocusedPane(pane);
    if (alreadyFocused)
        return;
    d->saveFocus();
    Q_EMIT paneFocused(id);
}

void PanorelController::navigateFocus(NavigationDirection direction)
{
    const auto before = focusedPaneId();
    d->internalController->navigateFocus(direction);
    const auto after = focusedPaneId();
    // A move that ends on the same pane, for instance with no neighbour in that direction, is
    // neither stored nor reported.
    if (after == before)
        return;
    d->saveFocus();
    if (after)
        Q_EMIT paneFocused(*after);
}

std::optional<PaneID> PanorelController::zoomedPaneId() const
{
    return d->internalController->zoomedPaneId();
}

bool PanorelController::isSplitZoomed() const
{
    return zoomedPaneId().has_value();
}

bool PanorelController::clearPaneZoom()
{
    return d->internalController->clearPaneZoom();
}

bool PanorelController::togglePaneZoom(const std::optional<PaneID> &inPane)
{
    // No pane given means the focused one; with neither the answer is false.
    const auto target = inPane ? inPane : focusedPaneId();
    return target ? d->internalController->togglePaneZoom(*target) : false;
}

bool PanorelController::findSplit(const QUuid &id) const
{
    return SplitViewController::findSplitRecursively(d->internalController->rootNode(), id) != nullptr;
}

// Changes the split in the tree but does not write to the store; that happens in
// notifyGeometryChange once a drag settles. False means no split has this id.
bool PanorelController::setDividerPosition(qreal position, const QUuid &forSplit, bool fromExternal)
{
    const auto split = SplitViewController::findSplitRecursively(d->internalController->rootNode(), forSplit);
    if (!split)
        return false;
    // Raised before the position changes, so that geometry reports caused by this very change are
    // ignored by notifyGeometryChange.
    if (fromExternal)
        d->internalController->setIsExternalUpdateInProgress(true);
    // Keeps both children visible: 0.05 becomes 0.1, and 0.95 becomes 0.9.
    if (position <= 0.1)
        position = 0.1;
    if (position > 0.9)
        position = 0.9;
    split->setDividerPosition(position);
    if (fromExternal) {
        QPointer<PanorelController> guard(this);
        // The flag stays up for externalUpdateWindowMs, because reports can arrive after this call
        // has returned. The timer is bound to this controller and does not fire once it is
        // destroyed.
        QTimer::singleShot(d->externalUpdateWindowMs, this, [guard] {
            if (guard)
                PanorelControllerPrivate::get(guard)->internalController->setIsExternalUpdateInProgress(false);
        });
    }
    return true;
}

void PanorelController::setContainerFrame(const QRectF &frame)
{
    d->internalController->setContainerFrame(frame);
}

void PanorelController::notifyGeometryChange(const GeometryChange &change)
{
    // A position that came from outside is not written back to the store as if the user had
    // dragged it.
    if (d->internalController->isExternalUpdateInProgress())
        return;
    // Of all geometry changes only a settled divider is stored; other kinds pass without a write.
    if (change.kind == GeometryChange::Kind::DividerSettled && change.split)
        d->tabStore->setDivider(uuidText(change.split->id()), change.split->dividerPosition());
}

} // namespace Panorel
