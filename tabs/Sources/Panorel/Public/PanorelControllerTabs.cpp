// Creating, updating and selecting tabs.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"

namespace Panorel {

// Finds the pane, asks the delegate, settles the position, then adds the tab, stores it, seeds its
// history and announces it. The id returned is the one the delegate, the store and the listeners
// were given. No id means nothing was created.
std::optional<TabID> PanorelController::createTab(const TabParameters &p)
{
    const TabID id;
    const Tab tab{id,    p.title,   p.hasCustomTitle,         p.icon,      p.iconImageData, p.kind,
                  p.url, p.isDirty, p.showsNotificationBadge, p.isLoading, p.isPinned};

    std::shared_ptr<PaneState> target;
    if (p.inPane)
        target = d->findPane(*p.inPane); // a pane that is not in the tree: nothing is created
    else if (const auto &focused = d->internalController->focusedPane())
        target = focused;
    else
        target = d->internalController->rootNode().allPanes().first();
    if (!target)
        return std::nullopt;

    // Asked before the placeholder is added, so a refusal leaves the pane untouched.
    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldCreateTab(this, tab, target->id()))
            return std::nullopt;
    }

    // A pane whose bar is hidden shows the placeholder first when the tab opens the very
    // address the placeholder stands for.
    if (tab.url && d->configuration.placeholderTab && target->tabs().isEmpty()
        && !d->internalController->isTabBarVisible(*target, d->configuration.appearance)) {
        const Tab placeholder = d->configuration.placeholderTab();
        if (placeholder.url == tab.url)
            d->addPlaceholderTab(placeholder, *target, false);
    }

    // An explicit index wins. With the Current setting the tab goes right after the selected one:
    // selected at 2 gives 3. Otherwise the index stays empty and addTab chooses the place.
    std::optional<qsizetype> index = p.atIndex;
    if (!index && d->configuration.newTabPosition == NewTabPosition::Current) {
        if (const auto selectedId = target->selectedTabId()) {
            const qsizetype selected = target->indexOfTab(*selectedId);
            if (selected >= 0)
                index = selected + 1;
        }
    }

    // A pane without a selection selects the new tab even when the caller did not ask for it.
    const bool selects = p.select || !target->selectedTab();
    const TabItem item = TabItem::fromTab(tab);
    // Has to run before addTab, while the pane still has its old selection.
    if (selects)
        d->notifyWillDeselectTab(*target);
    d->internalController->addTab(item, target->id(), index, selects);
    d->save(item, *target);
    d->seedHistory(item);
    Q_EMIT tabAdded(tab, target->id());
    if (selects)
        d->notifyDidSelectTab(*target);
    return id;
}

// Adds straight to the pane without asking the delegate, and does not announce a selection; a
// caller that selects the placeholder does that itself.
void PanorelControllerPrivate::addPlaceholderTab(const Tab &placeholder, PaneState &pane, bool select)
{
    const TabItem item = TabItem::fromTab(placeholder);
    pane.addTab(item, select);
    save(item, pane);
    seedHistory(item);
    Q_EMIT q->tabAdded(placeholder, pane.id());
}

// Applies only the fields that are set, then compares the tab with its earlier form to decide what
// to store and announce. An unknown id changes nothing.
void PanorelController::updateTab(const TabID &id, const TabUpdate &update)
{
    const auto location = d->locate(id);
    if (!location)
        return;
    const auto &pane = location->pane;
    qsizetype index = location->index;
    // Taken before the first change, as the store write and both signals depend on the difference.
    const ExternalTab before = d->externalForm(location->item());

    const auto apply = [&](auto change) { pane->modifyTab(index, change); };
    if (update.title)
        apply([&](TabItem &t) { t.title = *update.title; });
    if (update.icon)
        apply([&](TabItem &t) { t.icon = *update.icon; });
    if (update.iconImageData)
        apply([&](TabItem &t) { t.iconImageData = *update.iconImageData; });
    if (update.kind)
        apply([&](TabItem &t) { t.kind = *update.kind; });
    if (update.url) {
        apply([&](TabItem &t) { t.url = *update.url; });
        // The mount record follows the address: this is no new mount.
        d->mounted.syncAddress(id.uuid(), *update.url);
    }
    if (update.hasCustomTitle)
        apply([&](TabItem &t) { t.hasCustomTitle = *update.hasCustomTitle; });
    if (update.isDirty)
        apply([&](TabItem &t) { t.isDirty = *update.isDirty; });
    if (update.showsNotificationBadge)
        apply([&](TabItem &t) { t.showsNotificationBadge = *update.showsNotificationBadge; });
    if (update.isLoading)
        apply([&](TabItem &t) { t.isLoading = *update.isLoading; });

    bool repositioned = false;
    if (update.isPinned && *update.isPinned != pane->tabs().at(index).isPinned) {
        // A newly pinned tab becomes the last pinned one, a newly unpinned tab the first unpinned one.
        TabItem item = pane->tabs().at(index);
        item.isPinned = *update.isPinned;
        QList<TabItem> tabs = pane->tabs();
        tabs.removeAt(index);
        // Counted without the tab itself, so the count is its new index. With A and B pinned, then
        // C and D, pinning D gives A, B, D, C; unpinning A instead gives B, A, C, D.
        const qsizetype pinned = std::count_if(tabs.cbegin(), tabs.cend(), [](const TabItem &t) { return t.isPinned; });
        tabs.insert(pinned, item);
        pane->modifyTab(index, [&](TabItem &t) { t.isPinned = item.isPinned; });
        pane->setTabs(tabs);
        // The tab now sits elsewhere, and the read below must find it there.
        index = pinned;
        repositioned = true;
    }

    const TabItem after = pane->tabs().at(index);
    // A change that the stored form does not show causes no store write.
    if (d->externalForm(after) != before)
        d->tabStore->update(d->externalForm(after));
    if (repositioned)
        d->saveMoved(after, *pane);
    if (after.url != before.url)
        Q_EMIT tabURLChanged(id, after.url);
    if (after.title != before.title)
        Q_EMIT tabTitleChanged(id, after.title);
}

void PanorelController::selectTab(const TabID &id)
{
    const auto location = d->locate(id);
    if (!location)
        return;
    const auto &pane = location->pane;
    const auto &focused = d->internalController->focusedPane();
    // Unchanged needs both: the tab is selected in its pane and that pane has the focus. Selecting
    // the selected tab of another pane is therefore a change.
    const bool unchanged = pane->selectedTabId() == id.uuid() && focused && focused->id() == pane->id();
    // The tab losing out is the one in the focused pane, which may be a different pane from the
    // one that holds the new tab.
    if (!unchanged && focused)
        d->notifyWillDeselectTab(*focused);
    pane->selectTab(id.uuid());
    d->internalController->setFocusedPane(pane);
    if (unchanged)
        return;
    d->saveSelection(*pane);
    d->saveFocus();
    d->notifyDidSelectTab(*pane);
}

void PanorelController::requestNewTab(const QString &kind, const PaneID &inPane)
{
    // Creates nothing itself; whoever listens decides about the tab.
    Q_EMIT newTabRequested(kind, inPane);
}

} // namespace Panorel
