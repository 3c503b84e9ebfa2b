// Tab navigation of the public controller: pointing a tab at a new address, stepping
// through its history, and following moved and deleted files.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"
#include "Panorel/Internal/Navigation/SameDocument.h"

#include <QScopedValueRollback>

namespace Panorel {

// Changes a tab's address in both the pane and the tab store, then announces it if it really
// differs. The index must be valid. The old record is copied first because the modification
// happens in place.
void PanorelControllerPrivate::repoint(const std::shared_ptr<PaneState> &pane, qsizetype index,
                                       const std::optional<QUrl> &url)
{
    const TabItem before = pane->tabs().at(index);
    pane->modifyTab(index, [&url](TabItem &tab) { tab.url = url; });
    tabStore->update(externalForm(pane->tabs().at(index)));
    if (before.url != url)
        Q_EMIT q->tabURLChanged(before.tabId(), url);
}

// Takes one of two paths. If only the fragment differs and the content is mounted, the tab is
// repointed in place without admission. Otherwise the move must be admitted, and the old content
// is unmounted before the new is mounted. False means the tab is unknown, already at this address,
// or not admitted.
bool PanorelController::navigate(const TabID &id, const QUrl &to)
{
    const auto location = d->locate(id);
    if (!location)
        return false;
    const TabItem current = location->item();
    if (current.url == to)
        return false;
    // Without a configured predicate no address is eligible, so navigation still works but records
    // nothing.
    const bool eligible = d->configuration.historyEligible && d->configuration.historyEligible(to);

    if (isSameDocument(current.url, to) && d->mounted.isMounted(current.id, current.url)) {
        // A command parked earlier for this tab is older than this move and must not be left to
        // override it.
        d->parked.commands.remove(id);
        d->repoint(location->pane, location->index, to);
        if (eligible)
            d->history()->push(to, id);
        // Mounted content is looked up by tab and address together, so its address has to follow
        // the tab's.
        d->mounted.syncAddress(current.id, to);
        Q_EMIT tabNavigatedWithinDocument(location->item().toTab(), location->pane->id());
        Q_EMIT historyChanged();
        return true;
    }

    if (!d->admit(id, ParkedCommand::navigate(id, to)))
        return false;
    // Admission may have run delegate code: find the tab again.
    const auto admitted = d->locate(id);
    if (!admitted)
        return false;
    // The order matters to listeners: the unmount is announced while the tab still has its old
    // address, the mount once both the address and the history are up to date.
    d->announceUnmount(admitted->item(), *admitted->pane);
    d->repoint(admitted->pane, admitted->index, to);
    if (eligible)
        d->history()->push(to, id);
    d->announceMount(admitted->item(), *admitted->pane);
    Q_EMIT historyChanged();
    return true;
}

// Records an address without moving the tab, so the tab may show something other than its current
// history entry.
void PanorelController::pushHistoryURL(const TabID &id, const QUrl &url)
{
    if (!contains(id))
        return;
    if (d->configuration.historyEligible && d->configuration.historyEligible(url)) {
        d->history()->push(url, id);
        Q_EMIT historyChanged();
    }
}

// Looks up an entry relative to the cursor. With three entries and the cursor at 2, offset -1
// gives position 1, while +1 gives 3, which is past the end and yields none. An empty history
// fails the same bounds test.
std::optional<QUrl> PanorelControllerPrivate::historyEntry(const TabID &id, qsizetype offset) const
{
    if (!q->contains(id))
        return std::nullopt;
    const QList<QUrl> entries = history()->entries(id);
    const qsizetype position = history()->cursor(id) + offset;
    if (position < 0 || position >= entries.size())
        return std::nullopt;
    return entries.at(position);
}

std::optional<QUrl> PanorelController::backEntry(const TabID &id) const
{
    return d->historyEntry(id, -1);
}

std::optional<QUrl> PanorelController::currentEntry(const TabID &id) const
{
    return d->historyEntry(id, 0);
}

std::optional<QUrl> PanorelController::forwardEntry(const TabID &id) const
{
    return d->historyEntry(id, +1);
}

bool PanorelController::goBack(const TabID &id, bool droppingOrigin)
{
    return d->traverse(id, -1, ParkedCommand::goBack(id, droppingOrigin), [this, id, droppingOrigin] {
        // The cursor is read when the step runs, not when it is requested, because admission may
        // have changed the history in between. With the cursor at 2, it moves to 1 and, if the
        // origin is dropped, entry 2 is removed behind it.
        const qsizetype cursor = d->history()->cursor(id);
        d->history()->setCursor(cursor - 1, id);
        if (droppingOrigin)
            d->history()->removeEntry(cursor, id);
    });
}

bool PanorelController::goForward(const TabID &id)
{
    return d->traverse(id, +1, ParkedCommand::goForward(id),
                    [this, id] { d->history()->setCursor(d->history()->cursor(id) + 1, id); });
}

// Shared body of back and forward. The caller supplies the cursor change as a function, so it runs
// only once the step is certain to happen; a refused step leaves the history as it was.
bool PanorelControllerPrivate::traverse(const TabID &id, qsizetype entryOffset, const ParkedCommand &retry,
                                        const std::function<void()> &move)
{
    const auto location = locate(id);
    if (!location)
        return false;
    // At either end of the history this stops before admission is asked, so an impossible step is
    // not submitted as a command.
    const auto target = historyEntry(id, entryOffset);
    if (!target)
        return false;
    const TabItem current = location->item();

    if (isSameDocument(current.url, *target) && mounted.isMounted(current.id, current.url)) {
        parked.commands.remove(id);
        move();
        repoint(location->pane, location->index, historyEntry(id, 0));
        mounted.syncAddress(current.id, location->item().url);
        Q_EMIT q->tabNavigatedWithinDocument(location->item().toTab(), location->pane->id());
        Q_EMIT q->historyChanged();
        return true;
    }

    if (!admit(id, retry))
        return false;
    const auto admitted = locate(id);
    if (!admitted)
        return false;
    announceUnmount(admitted->item(), *admitted->pane);
    // The cursor moves first because the new address is then read from it. Using the target found
    // earlier could be wrong if admission ran code that altered the history.
    move();
    repoint(admitted->pane, admitted->index, historyEntry(id, 0));
    {
        // The marker is set only while the mount is announced, then restored to its previous value
        // on leaving the block. Listeners can ask isSteppingThroughHistory during that time to
        // tell a history step from a new navigation.
        const QScopedValueRollback<std::optional<TabID>> stepping(steppingThroughHistory, id);
        announceMount(admitted->item(), *admitted->pane);
    }
    Q_EMIT q->historyChanged();
    return true;
}

// The origin entry is kept, so a forward step can return to it.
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

bool PanorelController::isSteppingThroughHistory(const TabID &id) const
{
    return d->steppingThroughHistory == id;
}

// Tests the same entry that goBack needs. True does not promise success, since admission can still
// refuse the step.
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

// Purges the store, then moves or closes each open tab that shows a covered address, unless the
// keeps callback exempts it. Returns whether anything changed.
bool PanorelController::handleTabResourceDeleted(const ResourceScope &scope, const std::function<bool(const TabID &)> &keeps)
{
    bool changed = !d->tabStore->purge(scope).isEmpty();
    const auto covers = scope.matcher();
    // Ids are collected first because leaving a document can close tabs, which would alter the
    // lists being walked.
    QList<TabID> affected;
    for (const auto &pane : d->internalController->rootNode().allPanes()) {
        for (const TabItem &tab : pane->tabs()) {
            if (tab.url && covers(*tab.url) && !(keeps && keeps(tab.tabId())))
                affected.append(tab.tabId());
        }
    }
    for (const TabID &id : affected) {
        if (d->leaveVanishedDocument(id, scope))
            changed = true;
    }
    if (changed)
        Q_EMIT historyChanged();
    return changed;
}

// A tab whose document vanished moves to the nearest history entry that still exists,
// preferring the entries before it and dropping only vanished entries on the way; it is
// closed only when no entry of its history survives.
bool PanorelControllerPrivate::leaveVanishedDocument(const TabID &id, const ResourceScope &scope)
{
    const auto location = locate(id);
    if (!location)
        return false;
    const auto covers = scope.matcher();
    const QList<QUrl> entries = history()->entries(id);
    const qsizetype cursor = history()->cursor(id);
    const auto survives = [&](qsizetype i) { return !covers(entries.at(i)); };

    // With no valid current entry, as in an empty history, there is nowhere to go and the tab is
    // closed below.
    if (cursor >= 0 && cursor < entries.size()) {
        // The tab shows an address its history never recorded; the current entry is the one before it.
        if (survives(cursor))
            return q->navigate(id, entries.at(cursor));

        qsizetype before = cursor - 1;
        while (before >= 0 && !survives(before))
            --before;
        // With the cursor at 3 and the survivor at 0, entries 2 and 1 are removed. Going from high
        // to low keeps the remaining positions valid, and the cursor slides down to 1. Stepping
        // back while dropping the origin then lands on 0.
        if (before >= 0) {
            // Vanished entries between the survivor and the current one go first.
            for (qsizetype i = cursor - 1; i > before; --i)
                history()->removeEntry(i, id);
            // Even if the step back is refused, removed entries count as a change. With the
            // survivor directly before the cursor nothing was removed, so the result is that of
            // goBack alone.
            return q->goBack(id, true) || cursor - 1 > before;
        }

        qsizetype after = cursor + 1;
        while (after < entries.size() && !survives(after))
            ++after;
        if (after < entries.size()) {
            // Removing the current entry leaves the cursor on the entry that followed it.
            for (qsizetype i = cursor; i < after; ++i)
                history()->removeEntry(cursor, id);
            // The local list was copied before the removals, so position after still names the
            // survivor. The cursor already rests on that entry, and pushing the current address
            // again adds no duplicate.
            q->navigate(id, entries.at(after));
            return true;
        }
    }
    return closeTab(id, location->index, location->pane);
}

// Rewrites addresses in the store, open tabs and parked commands after a move. Mounted content
// only has its address updated; no unmount or mount is announced.
bool PanorelController::handleTabResourceMoved(const ResourceScope &scope, const QString &to,
                                               const std::function<std::optional<QString>(const QUrl &)> &title)
{
    bool changed = !d->tabStore->rewrite(scope, to).isEmpty();
    const auto covers = scope.matcher();
    // Announced once every tab has followed, so a listener sees the whole move.
    QList<TabItem> followed;
    for (const auto &pane : d->internalController->rootNode().allPanes()) {
        for (qsizetype i = 0; i < pane->tabs().size(); ++i) {
            // This copy keeps the record as it was before the move; its title is compared later to
            // decide whether a title change is announced.
            const TabItem tab = pane->tabs().at(i);
            if (!tab.url || !covers(*tab.url))
                continue;
            const auto rewritten = scope.rewriting(*tab.url, to);
            if (!rewritten)
                continue;
            pane->modifyTab(i, [&rewritten](TabItem &item) { item.url = *rewritten; });
            d->mounted.syncAddress(tab.id, *rewritten);
            // A title the user set is kept; others are replaced only when the callback offers one
            // for the new address.
            if (!tab.hasCustomTitle && title) {
                if (const auto newTitle = title(*rewritten))
                    pane->modifyTab(i, [&newTitle](TabItem &item) { item.title = *newTitle; });
            }
            d->tabStore->update(d->externalForm(pane->tabs().at(i)));
            followed.append(tab);
            changed = true;
        }
    }
    // Navigations still waiting must follow too, or they would later lead to the old location.
    d->parked.rewriteNavigateURLs([&scope, &to](const QUrl &url) { return scope.rewriting(url, to); });
    for (const TabItem &before : followed) {
        // Each tab is looked up again because a listener to an earlier signal may have closed or
        // changed it.
        const std::optional<Tab> now = tab(before.tabId());
        if (!now)
            continue;
        Q_EMIT tabURLChanged(now->id, now->url);
        if (now->title != before.title)
            Q_EMIT tabTitleChanged(now->id, now->title);
    }
    if (changed)
        Q_EMIT historyChanged();
    return changed;
}

} // namespace Panorel
