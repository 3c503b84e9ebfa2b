// The tab mount/settle life cycle of the public controller: admission with parked
// commands, and the mount and unmount announcements.

#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"

#include <QPointer>
#include <QTimer>

namespace Panorel {

bool PanorelControllerPrivate::admit(const TabID &id, const ParkedCommand &retry)
{
    const auto location = locate(id);
    if (!location)
        return false;
    // A command replayed after a settle that answered true goes ahead: asking again
    // could refuse forever and never let the tab unmount.
    if (settledTabs.remove(id))
        return true;
    PanorelDelegate *owner = delegate;
    if (!owner)
        return true;
    if (owner->splitTabBarShouldUnmountTab(q, location->pane->id(), location->item().toTab()))
        return true;
    if (parked.park(retry, id)) {
        // Runs after the current work on the GUI thread; dropped if the controller goes.
        QTimer::singleShot(0, q, [this, id] { settle(id); });
    }
    return false;
}

void PanorelControllerPrivate::settle(const TabID &id)
{
    const auto snapshot = q->tab(id);
    PanorelDelegate *owner = delegate;
    if (!snapshot || !owner) {
        parked.commands.remove(id);
        parked.settling.remove(id);
        return;
    }
    QPointer<PanorelController> guard(q);
    auto answered = std::make_shared<bool>(false);
    owner->splitTabBarSettleTab(q, *snapshot, [guard, id, answered](bool settled) {
        if (*answered || !guard)
            return; // a second answer, or the controller is gone
        *answered = true;
        PanorelControllerPrivate *controller = get(guard);
        const std::optional<ParkedCommand> command = controller->parked.commands.contains(id)
            ? std::optional<ParkedCommand>(controller->parked.commands.take(id))
            : std::nullopt;
        controller->parked.settling.remove(id);
        if (!settled || !command)
            return;
        controller->settledTabs.insert(id);
        controller->run(*command);
        controller->settledTabs.remove(id); // unused when the command stopped before admission
    });
}

void PanorelControllerPrivate::run(const ParkedCommand &command)
{
    switch (command.kind) {
    case ParkedCommand::Kind::GoBack:
        q->goBack(command.tab, command.droppingOrigin);
        break;
    case ParkedCommand::Kind::GoForward:
        q->goForward(command.tab);
        break;
    case ParkedCommand::Kind::Navigate:
        q->navigate(command.tab, command.url);
        break;
    case ParkedCommand::Kind::Close:
        if (const auto location = locate(command.tab))
            closeTab(command.tab, location->index, location->pane);
        break;
    }
}

void PanorelControllerPrivate::announceUnmount(const TabItem &tab, const PaneState &pane)
{
    if (!mounted.isMounted(tab.id, tab.url))
        return;
    Q_EMIT q->tabAboutToUnmount(tab.toTab(), pane.id());
}

void PanorelControllerPrivate::announceMount(const TabItem &tab, const PaneState &pane)
{
    if (!isInteractive)
        return;
    const bool isSelected = pane.selectedTabId() == tab.id;
    if (!mounted.recordMount(tab.id, tab.url, isSelected))
        return;
    Q_EMIT q->tabAboutToMount(tab.toTab(), pane.id());
}

void PanorelControllerPrivate::announceShownSelection(const PaneID &inPane)
{
    const auto pane = findPane(inPane);
    if (!pane)
        return;
    if (const auto selected = pane->selectedTab())
        announceMount(*selected, *pane);
}

void PanorelControllerPrivate::announceShownTabs()
{
    for (const auto &pane : internalController->rootNode().allPanes()) {
        if (const auto selected = pane->selectedTab())
            announceMount(*selected, *pane);
    }
}

void PanorelControllerPrivate::notifyDidSelectTab(const PaneState &pane)
{
    const auto selected = pane.selectedTab();
    if (!selected)
        return;
    announceMount(*selected, pane);
    // Read again: a listener of the mount announcement may have changed the tab.
    const auto current = pane.selectedTab();
    Q_EMIT q->tabSelected((current ? *current : *selected).toTab(), pane.id());
}

void PanorelControllerPrivate::notifyWillDeselectTab(const PaneState &pane)
{
    const auto selected = pane.selectedTab();
    if (!selected)
        return;
    Q_EMIT q->tabAboutToBeDeselected(selected->toTab(), pane.id());
}

void PanorelControllerPrivate::forgetTabBookkeeping(const TabID &id)
{
    mounted.byTab.remove(id.uuid());
    parked.commands.remove(id);
}

} // namespace Panorel
