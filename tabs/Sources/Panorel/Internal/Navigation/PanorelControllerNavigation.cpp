// Tab navigation of the public controller: pointing a tab at a new address, stepping
// through its history, and following moved and deleted files.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Navigation/SameDocument.h"

namespace Panorel {

void PanorelController::repoint(const std::shared_ptr<PaneState> &pane, qsizetype index,
                                const std::optional<QUrl> &url)
{
    pane->modifyTab(index, [&url](TabItem &tab) { tab.url = url; });
    m_tabStore->update(externalForm(pane->tabs().at(index)));
}

bool PanorelController::navigate(const TabID &id, const QUrl &to)
{
    const auto location = locate(id);
    if (!location)
        return false;
    const TabItem current = location->item();
    if (current.url == to)
        return false;
    const bool eligible = m_configuration.historyEligible && m_configuration.historyEligible(to);

    if (isSameDocument(current.url, to) && m_mounted.isMounted(current.id, current.url)) {
        m_parked.commands.remove(id);
        repoint(location->pane, location->index, to);
        if (eligible)
            history()->push(to, id);
        m_mounted.syncAddress(current.id, to);
        if (PanorelDelegate *owner = delegate())
            owner->splitTabBarDidNavigateWithinDocument(this, location->pane->id(), location->item().toTab());
        return true;
    }

    if (!admit(id, ParkedCommand::navigate(id, to)))
        return false;
    // Admission may have run delegate code: find the tab again.
    const auto admitted = locate(id);
    if (!admitted)
        return false;
    announceUnmount(admitted->item(), *admitted->pane);
    repoint(admitted->pane, admitted->index, to);
    if (eligible)
        history()->push(to, id);
    announceMount(admitted->item(), *admitted->pane);
    return true;
}

void PanorelController::pushHistoryURL(const TabID &id, const QUrl &url)
{
    if (!contains(id))
        return;
    if (m_configuration.historyEligible && m_configuration.historyEligible(url))
        history()->push(url, id);
}

std::optional<QUrl> PanorelController::historyEntry(const TabID &id, qsizetype offset) const
{
    if (!contains(id))
        return std::nullopt;
    const QList<QUrl> entries = history()->entries(id);
    const qsizetype position = history()->cursor(id) + offset;
    if (position < 0 || position >= entries.size())
        return std::nullopt;
    return entries.at(position);
}

std::optional<QUrl> PanorelController::backEntry(const TabID &id) const
{
    return historyEntry(id, -1);
}

std::optional<QUrl> PanorelController::currentEntry(const TabID &id) const
{
    return historyEntry(id, 0);
}

std::optional<QUrl> PanorelController::forwardEntry(const TabID &id) const
{
    return historyEntry(id, +1);
}

bool PanorelController::goBack(const TabID &id, bool droppingOrigin)
{
    return traverse(id, -1, ParkedCommand::goBack(id, droppingOrigin), [this, id, droppingOrigin] {
        const qsizetype cursor = history()->cursor(id);
        history()->setCursor(cursor - 1, id);
        if (droppingOrigin)
            history()->removeEntry(cursor, id);
    });
}

bool PanorelController::goForward(const TabID &id)
{
    return traverse(id, +1, ParkedCommand::goForward(id),
                    [this, id] { history()->setCursor(history()->cursor(id) + 1, id); });
}

bool PanorelController::traverse(const TabID &id, qsizetype entryOffset, const ParkedCommand &retry,
                                 const std::function<void()> &move)
{
    const auto location = locate(id);
    if (!location)
        return false;
    const auto target = historyEntry(id, entryOffset);
    if (!target)
        return false;
    const TabItem current = location->item();

    if (isSameDocument(current.url, *target) && m_mounted.isMounted(current.id, current.url)) {
        m_parked.commands.remove(id);
        move();
        repoint(location->pane, location->index, historyEntry(id, 0));
        m_mounted.syncAddress(current.id, location->item().url);
        if (PanorelDelegate *owner = delegate())
            owner->splitTabBarDidNavigateWithinDocument(this, location->pane->id(), location->item().toTab());
        return true;
    }

    if (!admit(id, retry))
        return false;
    const auto admitted = locate(id);
    if (!admitted)
        return false;
    announceUnmount(admitted->item(), *admitted->pane);
    move();
    repoint(admitted->pane, admitted->index, historyEntry(id, 0));
    announceMount(admitted->item(), *admitted->pane);
    return true;
}

bool PanorelController::goBackInFocusedTab()
{
    const auto id = focusedTabID();
    return id ? goBack(*id, false) : false;
}

bool PanorelController::goForwardInFocusedTab()
{
    const auto id = focusedTabID();
    return id ? goForward(*id) : false;
}

bool PanorelController::canGoBackInFocusedTab() const
{
    const auto id = focusedTabID();
    return id && backEntry(*id).has_value();
}

bool PanorelController::canGoForwardInFocusedTab() const
{
    const auto id = focusedTabID();
    return id && forwardEntry(*id).has_value();
}

bool PanorelController::handleTabResourceDeleted(const ResourceScope &scope)
{
    bool changed = !m_tabStore->purge(scope).isEmpty();
    const auto covers = scope.matcher();
    QList<TabID> affected;
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        for (const TabItem &tab : pane->tabs()) {
            if (tab.url && covers(*tab.url))
                affected.append(tab.tabId());
        }
    }
    for (const TabID &id : affected) {
        if (leaveVanishedDocument(id, scope))
            changed = true;
    }
    return changed;
}

// A tab whose document vanished moves to the nearest history entry that still exists,
// preferring the entries before it and dropping only vanished entries on the way; it is
// closed only when no entry of its history survives.
bool PanorelController::leaveVanishedDocument(const TabID &id, const ResourceScope &scope)
{
    const auto location = locate(id);
    if (!location)
        return false;
    const auto covers = scope.matcher();
    const QList<QUrl> entries = history()->entries(id);
    const qsizetype cursor = history()->cursor(id);
    const auto survives = [&](qsizetype i) { return !covers(entries.at(i)); };

    if (cursor >= 0 && cursor < entries.size()) {
        // The tab shows an address its history never recorded; the current entry is the one before it.
        if (survives(cursor))
            return navigate(id, entries.at(cursor));

        qsizetype before = cursor - 1;
        while (before >= 0 && !survives(before))
            --before;
        if (before >= 0) {
            // Vanished entries between the survivor and the current one go first.
            for (qsizetype i = cursor - 1; i > before; --i)
                history()->removeEntry(i, id);
            return goBack(id, true) || cursor - 1 > before;
        }

        qsizetype after = cursor + 1;
        while (after < entries.size() && !survives(after))
            ++after;
        if (after < entries.size()) {
            // Removing the current entry leaves the cursor on the entry that followed it.
            for (qsizetype i = cursor; i < after; ++i)
                history()->removeEntry(cursor, id);
            navigate(id, entries.at(after));
            return true;
        }
    }
    return closeTab(id, location->index, location->pane);
}

bool PanorelController::handleTabResourceMoved(const ResourceScope &scope, const QString &to,
                                               const std::function<std::optional<QString>(const QUrl &)> &title)
{
    bool changed = !m_tabStore->rewrite(scope, to).isEmpty();
    const auto covers = scope.matcher();
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        for (qsizetype i = 0; i < pane->tabs().size(); ++i) {
            const TabItem tab = pane->tabs().at(i);
            if (!tab.url || !covers(*tab.url))
                continue;
            const auto rewritten = scope.rewriting(*tab.url, to);
            if (!rewritten)
                continue;
            pane->modifyTab(i, [&rewritten](TabItem &item) { item.url = *rewritten; });
            m_mounted.syncAddress(tab.id, *rewritten);
            if (!tab.hasCustomTitle && title) {
                if (const auto newTitle = title(*rewritten))
                    pane->modifyTab(i, [&newTitle](TabItem &item) { item.title = *newTitle; });
            }
            m_tabStore->update(externalForm(pane->tabs().at(i)));
            changed = true;
        }
    }
    m_parked.rewriteNavigateURLs([&scope, &to](const QUrl &url) { return scope.rewriting(url, to); });
    return changed;
}

} // namespace Panorel
