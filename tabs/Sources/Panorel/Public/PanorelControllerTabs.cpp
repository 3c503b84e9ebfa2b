// Creating, updating and selecting tabs.

#include "Panorel/Public/PanorelController.h"

namespace Panorel {

std::optional<TabID> PanorelController::createTab(const TabParameters &p)
{
    const TabID id;
    const Tab tab{id,    p.title,   p.hasCustomTitle,         p.icon,      p.iconImageData, p.kind,
                  p.url, p.isDirty, p.showsNotificationBadge, p.isLoading, p.isPinned};

    std::shared_ptr<PaneState> target;
    if (p.inPane)
        target = findPane(*p.inPane); // a pane that is not in the tree: nothing is created
    else if (const auto &focused = m_internalController->focusedPane())
        target = focused;
    else
        target = m_internalController->rootNode().allPanes().first();
    if (!target)
        return std::nullopt;

    if (PanorelDelegate *owner = delegate()) {
        if (!owner->splitTabBarShouldCreateTab(this, tab, target->id()))
            return std::nullopt;
    }

    // A pane whose bar is hidden shows the placeholder first when the tab opens the very
    // address the placeholder stands for.
    if (tab.url && m_configuration.placeholderTab && target->tabs().isEmpty()
        && !m_internalController->isTabBarVisible(*target, m_configuration.appearance)) {
        const Tab placeholder = m_configuration.placeholderTab();
        if (placeholder.url == tab.url)
            addPlaceholderTab(placeholder, *target, false);
    }

    std::optional<qsizetype> index = p.atIndex;
    if (!index && m_configuration.newTabPosition == NewTabPosition::Current) {
        if (const auto selectedId = target->selectedTabId()) {
            const qsizetype selected = target->indexOfTab(*selectedId);
            if (selected >= 0)
                index = selected + 1;
        }
    }

    const TabItem item = TabItem::fromTab(tab);
    notifyWillDeselectTab(*target);
    m_internalController->addTab(item, target->id(), index);
    save(item, *target);
    seedHistory(item);
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidCreateTab(this, tab, target->id());
    notifyDidSelectTab(*target);
    return id;
}

void PanorelController::addPlaceholderTab(const Tab &placeholder, PaneState &pane, bool select)
{
    const TabItem item = TabItem::fromTab(placeholder);
    pane.addTab(item, select);
    save(item, pane);
    seedHistory(item);
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidCreateTab(this, placeholder, pane.id());
}

void PanorelController::updateTab(const TabID &id, const TabUpdate &update)
{
    const auto location = locate(id);
    if (!location)
        return;
    const auto &pane = location->pane;
    qsizetype index = location->index;
    const ExternalTab before = externalForm(location->item());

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
        m_mounted.syncAddress(id.uuid(), *update.url);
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
        const qsizetype pinned = std::count_if(tabs.cbegin(), tabs.cend(), [](const TabItem &t) { return t.isPinned; });
        tabs.insert(pinned, item);
        pane->modifyTab(index, [&](TabItem &t) { t.isPinned = item.isPinned; });
        pane->setTabs(tabs);
        index = pinned;
        repositioned = true;
    }

    const TabItem &after = pane->tabs().at(index);
    if (externalForm(after) != before)
        m_tabStore->update(externalForm(after));
    if (repositioned)
        saveMoved(after, *pane);
}

void PanorelController::selectTab(const TabID &id)
{
    const auto location = locate(id);
    if (!location)
        return;
    const auto &pane = location->pane;
    const auto &focused = m_internalController->focusedPane();
    const bool unchanged = pane->selectedTabId() == id.uuid() && focused && focused->id() == pane->id();
    if (!unchanged && focused)
        notifyWillDeselectTab(*focused);
    pane->selectTab(id.uuid());
    m_internalController->setFocusedPane(pane);
    if (unchanged)
        return;
    saveSelection(*pane);
    saveFocus();
    notifyDidSelectTab(*pane);
}

void PanorelController::requestNewTab(const QString &kind, const PaneID &inPane)
{
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarDidRequestNewTab(this, kind, inPane);
}

} // namespace Panorel
