// Closing, moving and reordering tabs, closing panes, and walking the selection.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"

#include <QPointer>

namespace Panorel {

// Looks for the tab in all panes, while the overload with a pane refuses a tab that sits
// elsewhere. Both hand a freshly found index to the private closeTab.
bool PanorelController::closeTab(const TabID &id)
{
    const auto location = d->locate(id);
    return location ? d->closeTab(id, location->index, location->pane) : false;
}

bool PanorelController::closeTab(const TabID &id, const PaneID &inPane)
{
    const auto pane = d->findPane(inPane);
    if (!pane)
        return false;
    const qsizetype index = pane->indexOfTab(id.uuid());
    return index >= 0 ? d->closeTab(id, index, pane) : false;
}

bool PanorelControllerPrivate::closeTab(const TabID &, qsizetype index, const std::shared_ptr<PaneState> &pane)
{
    // A bad index is a mistake of the caller, not a refusal, so it aborts the program instead of
    // returning false.
    if (index < 0 || index >= pane->tabs().size())
        qFatal("PanorelController::closeTab: index %lld outside the pane's tabs", static_cast<long long>(index));
    // Copied by value, because the id is still needed after the tab has left the pane's list.
    const TabItem tab = pane->tabs().at(index);
    const PaneID paneId = pane->id();
    if (!admit(tab.tabId(), ParkedCommand::close(tab.tabId())))
        return false;
    // Admission may have run delegate code: take the record as it is now.
    const auto current = findPane(paneId);
    // The index passed in is not used from here on: a tab that was at 2 may now be at 0. The
    // result is -1 when the tab or its whole pane has gone in the meantime.
    const qsizetype currentIndex = current ? current->indexOfTab(tab.id) : -1;
    if (currentIndex < 0)
        return false;
    // Announced while the tab is still in its pane, so listeners can still look it up.
    announceUnmount(current->tabs().at(currentIndex), *current);
    forgetTabBookkeeping(tab.tabId());

    QPointer<PanorelController> guard(q);
    // The callback reaches the controller through a QPointer, which turns null if the controller
    // is destroyed, and its captured shared pointer keeps the pane alive until it has run.
    current->removeTab(tab.id, [guard, current](const QUuid &) {
        if (guard)
            get(guard)->notifyDidSelectTab(*current);
    });
    // The store drops the tab and takes the pane's new selection before tabRemoved goes out, so a
    // listener that reads the store finds it up to date.
    tabStore->remove({tab.tabId()});
    saveSelection(*current);
    Q_EMIT q->tabRemoved(tab.tabId(), paneId);
    internalController->leafCache().evict(tab.id);
    // A sole remaining pane stays, even when empty. The delegate can still refuse inside
    // closePane; the result is true all the same, because the tab itself is closed.
    if (configuration.autoCloseEmptyPanes && current->tabs().isEmpty()
        && internalController->rootNode().paneCount() >= 2)
        q->closePane(paneId);
    return true;
}

bool PanorelController::closePane(const PaneID &id)
{
    const auto pane = d->findPane(id);
    // An unknown pane is no pane to close: nothing is asked, stored or reported.
    if (!pane)
        return false;
    // The last pane is never removed from the tree, so it is not closed at all: dropping
    // its tabs from the store while they stay on screen would lose them at the next start.
    if (d->internalController->rootNode().paneCount() < 2)
        return false;
    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldClosePane(this, id))
            return false;
    }
    // The ids are collected up front, since the store, the bookkeeping and the leaf cache need
    // them at different stages, the last after the pane has left the tree.
    QList<TabID> ids;
    for (const TabItem &tab : pane->tabs())
        ids.append(tab.tabId());
    for (const TabItem &tab : pane->tabs())
        d->announceUnmount(tab, *pane);
    for (const TabID &tabId : ids)
        d->forgetTabBookkeeping(tabId);
    d->tabStore->remove(ids);
    // Remembered so that paneFocused is emitted only if closing really moved the focus to another
    // pane.
    const std::optional<PaneID> previousFocus = focusedPaneId();
    // The result names the split that vanished and the sibling that takes its place, so only that
    // part of the stored tree is replaced.
    if (const auto collapsed = d->internalController->closePane(id))
        d->saveCollapse(*collapsed);
    d->saveFocus();
    for (const TabID &tabId : ids)
        d->internalController->leafCache().evict(tabId.uuid());
    Q_EMIT paneClosed(id);
    const std::optional<PaneID> focus = focusedPaneId();
    if (focus && focus != previousFocus)
        Q_EMIT paneFocused(*focus);
    return true;
}

bool PanorelController::moveTab(const TabID &id, const PaneID &toPane, std::optional<qsizetype> atIndex)
{
    const auto source = d->locate(id);
    const auto destination = d->findPane(toPane);
    if (!source || !destination)
        return false;
    const auto &sourcePane = source->pane;

    if (sourcePane->id() == destination->id()) {
        const qsizetype count = sourcePane->tabs().size();
        // The index is a gap between tabs, so the count itself is allowed and means behind the
        // last tab. With four tabs the gaps run from 0 to 4, a request for 9 becomes 4, and no
        // index also gives 4.
        sourcePane->moveTab(source->index, atIndex ? std::clamp<qsizetype>(*atIndex, 0, count) : count);
        d->saveMoved(sourcePane->tabs().at(sourcePane->indexOfTab(id.uuid())), *sourcePane);
        selectTab(id);
        return true;
    }

    // Copied before the removal, after which the located index no longer points at this tab.
    const TabItem tab = source->item();
    Q_EMIT tabAboutToMove(tab.toTab(), sourcePane->id(), destination->id());
    // The tab leaves its old pane before it joins the new one, so locate() cannot find it in two
    // places.
    sourcePane->removeTab(tab.id);
    if (atIndex)
        destination->insertTab(tab, *atIndex, true);
    else
        destination->addTab(tab, true);
    d->saveMoved(tab, *destination);
    // Both selections are written, as the source has lost a tab and the destination may now show
    // another.
    d->saveSelection(*sourcePane);
    d->saveSelection(*destination);
    const qsizetype movedIndex = destination->indexOfTab(tab.id);
    Q_EMIT tabMoved((movedIndex >= 0 ? destination->tabs().at(movedIndex) : tab).toTab(), sourcePane->id(),
                    destination->id());
    // The emptied source is closed before the final selectTab, so the focus ends on the moved
    // tab's pane even if closing shifted it.
    if (d->configuration.autoCloseEmptyPanes && sourcePane->tabs().isEmpty()
        && d->internalController->rootNode().paneCount() >= 2)
        closePane(sourcePane->id());
    selectTab(id);
    return true;
}

bool PanorelController::reorderTab(const TabID &id, qsizetype toIndex)
{
    const auto location = d->locate(id);
    if (!location)
        return false;
    const auto &pane = location->pane;
    pane->moveTab(location->index, std::clamp<qsizetype>(toIndex, 0, pane->tabs().size()));
    // The tab is looked up again by id, because the index where it ends up need not equal the gap
    // that was asked for.
    d->saveMoved(pane->tabs().at(pane->indexOfTab(id.uuid())), *pane);
    selectTab(id);
    return true;
}

namespace {

// The focused pane's selected index, when the pane has at least two tabs.
std::optional<qsizetype> selectedIndexForStepping(const std::shared_ptr<PaneState> &pane)
{
    // With fewer than two tabs there is nothing to step to, so the callers leave the selection
    // untouched.
    if (!pane || pane->tabs().size() < 2 || !pane->selectedTabId())
        return std::nullopt;
    const qsizetype index = pane->indexOfTab(*pane->selectedTabId());
    return index >= 0 ? std::optional<qsizetype>(index) : std::nullopt;
}

} // namespace

void PanorelController::selectPreviousTab()
{
    const auto pane = d->internalController->focusedPane();
    const auto index = selectedIndexForStepping(pane);
    if (!index)
        return;
    const qsizetype count = pane->tabs().size();
    // The count is added first because % keeps the sign of a negative number in C++. From index 0
    // of 3 tabs, (0 - 1 + 3) % 3 gives 2, the last tab.
    selectTab(pane->tabs().at((*index - 1 + count) % count).tabId());
}

void PanorelController::selectNextTab()
{
    const auto pane = d->internalController->focusedPane();
    const auto index = selectedIndexForStepping(pane);
    if (!index)
        return;
    // Wraps at the end: from index 2 of 3 tabs, (2 + 1) % 3 gives 0.
    selectTab(pane->tabs().at((*index + 1) % pane->tabs().size()).tabId());
}

void PanorelController::selectTabByDigit(int digit)
{
    const auto pane = d->internalController->focusedPane();
    if (!pane)
        return;
    const qsizetype count = pane->tabs().size();
    // Digit 9 means the last tab however many there are: with 12 tabs it gives index 11, while
    // digit 3 gives index 2. Digit 0, or 9 in an empty pane, gives -1 and is rejected below.
    const qsizetype index = digit == 9 ? count - 1 : qsizetype(digit) - 1;
    if (index < 0 || index >= count)
        return;
    selectTab(pane->tabs().at(index).tabId());
}

} // namespace Panorel
