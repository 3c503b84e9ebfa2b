// Splits, focus, zoom, divider positions and geometry reports.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Public/Types/UUIDText.h"

#include <QPointer>
#include <QTimer>

namespace Panorel {

std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const std::optional<Tab> &withTab, bool insertFirst)
{
    return splitWithTab(pane, orientation, withTab, true, insertFirst);
}

std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const Tab &withTab, bool insertFirst)
{
    return splitWithTab(pane, orientation, withTab, false, insertFirst);
}

std::optional<PaneID> PanorelController::splitWithTab(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                      const std::optional<Tab> &tab, bool usePlaceholder,
                                                      bool insertFirst)
{
    if (!m_configuration.allowSplits)
        return std::nullopt;
    const std::optional<PaneID> target = pane ? pane : focusedPaneId();
    // A pane that is not in the tree is refused before anything changes.
    if (!target || !findPane(*target))
        return std::nullopt;
    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldSplitPane(this, *target, orientation))
            return std::nullopt;
    }
    std::optional<Tab> newTab = tab;
    if (!newTab && usePlaceholder && m_configuration.placeholderTab)
        newTab = m_configuration.placeholderTab();
    const std::optional<TabItem> item = newTab ? std::optional<TabItem>(TabItem::fromTab(*newTab)) : std::nullopt;

    m_internalController->clearPaneZoom();
    const auto split = m_internalController->splitPane(*target, orientation, item, insertFirst);
    if (!split)
        return std::nullopt; // the target left the tree while the delegate was asked
    const PaneID newPaneId = *focusedPaneId(); // the split focused its new pane
    saveSplit(*target, split);
    const auto newPane = findPane(newPaneId);
    if (item && newPane) {
        save(*item, *newPane);
        seedHistory(*item);
    }
    saveFocus();
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidSplitPane(this, *target, newPaneId, orientation);
    if (newTab) {
        if (PanorelDelegate *owner = delegate())
            owner->splitTabBarDidCreateTab(this, *newTab, newPaneId);
    }
    announceShownSelection(newPaneId);
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidFocusPane(this, newPaneId);
    return newPaneId;
}

std::optional<PaneID> PanorelController::splitPane(const std::optional<PaneID> &pane, SplitOrientation orientation,
                                                   const TabID &movingTab, bool insertFirst)
{
    if (!m_configuration.allowSplits)
        return std::nullopt;
    const auto source = locate(movingTab);
    if (!source)
        return std::nullopt;
    const auto sourcePane = source->pane;
    const PaneID target = pane ? *pane : sourcePane->id();
    // A stale target is refused before the tab leaves its pane, so the tab is never lost.
    if (!findPane(target))
        return std::nullopt;
    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldSplitPane(this, target, orientation))
            return std::nullopt;
    }
    const bool hadSeveralPanes = m_internalController->rootNode().paneCount() > 1;
    const TabItem moved = source->item();
    sourcePane->removeTab(moved.id);
    saveSelection(*sourcePane);

    bool closeSource = false;
    if (sourcePane->tabs().isEmpty()) {
        if (sourcePane->id() == target) {
            if (m_configuration.placeholderTab) {
                addPlaceholderTab(m_configuration.placeholderTab(), *sourcePane, true);
                announceShownSelection(sourcePane->id());
            }
        } else {
            closeSource = m_configuration.autoCloseEmptyPanes && hadSeveralPanes;
        }
    }

    m_internalController->clearPaneZoom();
    const auto split = m_internalController->splitPaneWithTab(target, orientation, moved, insertFirst);
    if (!split) {
        // The target left the tree while the delegate was asked: the tab goes back, never lost.
        sourcePane->addTab(moved, true);
        saveSelection(*sourcePane);
        return std::nullopt;
    }
    const PaneID newPaneId = *focusedPaneId(); // the split focused its new pane
    saveSplit(target, split);
    const auto newPane = findPane(newPaneId);
    if (newPane) {
        saveMoved(moved, *newPane);
        saveSelection(*newPane);
    }
    if (closeSource) {
        if (const auto collapsed = m_internalController->closePane(sourcePane->id()))
            saveCollapse(*collapsed);
        if (newPane)
            m_internalController->setFocusedPane(newPane);
    }
    saveFocus();
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidSplitPane(this, target, newPaneId, orientation);
    announceShownSelection(newPaneId);
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidFocusPane(this, newPaneId);
    return newPaneId;
}

void PanorelController::focusPane(const PaneID &id)
{
    const auto pane = findPane(id);
    // An unknown pane changes nothing and is not reported.
    if (!pane)
        return;
    const bool alreadyFocused = focusedPaneId() == id;
    m_internalController->setFocusedPane(pane);
    if (alreadyFocused)
        return;
    saveFocus();
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidFocusPane(this, id);
}

void PanorelController::navigateFocus(NavigationDirection direction)
{
    const auto before = focusedPaneId();
    m_internalController->navigateFocus(direction);
    const auto after = focusedPaneId();
    if (after == before)
        return;
    saveFocus();
    if (after) {
        if (PanorelDelegate *owner = delegate())
            owner->splitTabBarDidFocusPane(this, *after);
    }
}

std::optional<PaneID> PanorelController::zoomedPaneId() const
{
    return m_internalController->zoomedPaneId();
}

bool PanorelController::isSplitZoomed() const
{
    return zoomedPaneId().has_value();
}

bool PanorelController::clearPaneZoom()
{
    return m_internalController->clearPaneZoom();
}

bool PanorelController::togglePaneZoom(const std::optional<PaneID> &inPane)
{
    const auto target = inPane ? inPane : focusedPaneId();
    return target ? m_internalController->togglePaneZoom(*target) : false;
}

bool PanorelController::findSplit(const QUuid &id) const
{
    return SplitViewController::findSplitRecursively(m_internalController->rootNode(), id) != nullptr;
}

bool PanorelController::setDividerPosition(qreal position, const QUuid &forSplit, bool fromExternal)
{
    const auto split = SplitViewController::findSplitRecursively(m_internalController->rootNode(), forSplit);
    if (!split)
        return false;
    if (fromExternal)
        m_internalController->setIsExternalUpdateInProgress(true);
    if (position <= 0.1)
        position = 0.1;
    if (position > 0.9)
        position = 0.9;
    split->setDividerPosition(position);
    if (fromExternal) {
        QPointer<PanorelController> guard(this);
        QTimer::singleShot(externalUpdateWindowMs, this, [guard] {
            if (guard)
                guard->m_internalController->setIsExternalUpdateInProgress(false);
        });
    }
    return true;
}

void PanorelController::setContainerFrame(const QRectF &frame)
{
    m_internalController->setContainerFrame(frame);
}

void PanorelController::notifyGeometryChange(const GeometryChange &change)
{
    if (m_internalController->isExternalUpdateInProgress())
        return;
    if (change.kind == GeometryChange::Kind::DividerSettled && change.split)
        m_tabStore->setDivider(uuidText(change.split->id()), change.split->dividerPosition());
}

} // namespace Panorel
