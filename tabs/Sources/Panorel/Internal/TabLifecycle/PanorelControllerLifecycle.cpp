// The tab mount/settle life cycle of the public controller: admission with parked
// commands, and the mount and unmount announcements.

#include "Panorel/Public/PanorelController.h"

#include <QPointer>
#include <QTimer>

namespace Panorel {

bool PanorelController::admit(const TabID &id, const ParkedCommand &retry)
{
    const auto location = locate(id);
    if (!location)
        return false;
    // A command replayed after a settle that answered true goes ahead: asking again
    // could refuse forever and never let the tab unmount.
    if (m_settledTabs.remove(id))
        return true;
    PanorelDelegate *owner = delegate();
    if (!owner)
        return true;
    if (owner->splitTabBarShouldUnmountTab(this, location->pane->id(), location->item().toTab()))
        return true;
    if (m_parked.park(retry, id)) {
        // Runs after the current work on the GUI thread; dropped if the controller goes.
        QTimer::singleShot(0, this, [this, id] { settle(id); });
    }
    return false;
}

void PanorelController::settle(const TabID &id)
{
    const auto snapshot = tab(id);
    PanorelDelegate *owner = delegate();
    if (!snapshot || !owner) {
        m_parked.commands.remove(id);
        m_parked.settling.remove(id);
        return;
    }
    QPointer<PanorelController> guard(this);
    auto answered = std::make_shared<bool>(false);
    owner->splitTabBarSettleTab(this, *snapshot, [guard, id, answered](bool settled) {
        if (*answered || !guard)
            return; // a second answer, or the controller is gone
        *answered = true;
        PanorelController *controller = guard.data();
        const std::optional<ParkedCommand> command = controller->m_parked.commands.contains(id)
            ? std::optional<ParkedCommand>(controller->m_parked.commands.take(id))
            : std::nullopt;
        controller->m_parked.settling.remove(id);
        if (!settled || !command)
            return;
        controller->m_settledTabs.insert(id);
        controller->run(*command);
        controller->m_settledTabs.remove(id); // unused when the command stopped before admission
    });
}

void PanorelController::run(const ParkedCommand &command)
{
    switch (command.kind) {
    case ParkedCommand::Kind::GoBack:
        goBack(command.tab, command.droppingOrigin);
        break;
    case ParkedCommand::Kind::GoForward:
        goForward(command.tab);
        break;
    case ParkedCommand::Kind::Navigate:
        navigate(command.tab, command.url);
        break;
    case ParkedCommand::Kind::Close:
        if (const auto location = locate(command.tab))
            closeTab(command.tab, location->index, location->pane);
        break;
    }
}

void PanorelController::announceUnmount(const TabItem &tab, const PaneState &pane)
{
    if (!m_mounted.isMounted(tab.id, tab.url))
        return;
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarWillUnmountTab(this, pane.id(), tab.toTab());
}

void PanorelController::announceMount(const TabItem &tab, const PaneState &pane)
{
    if (!m_isInteractive)
        return;
    const bool isSelected = pane.selectedTabId() == tab.id;
    if (!m_mounted.recordMount(tab.id, tab.url, isSelected))
        return;
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarWillMountTab(this, pane.id(), tab.toTab());
}

void PanorelController::announceShownSelection(const PaneID &inPane)
{
    const auto pane = findPane(inPane);
    if (!pane)
        return;
    if (const auto selected = pane->selectedTab())
        announceMount(*selected, *pane);
}

void PanorelController::announceShownTabs()
{
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        if (const auto selected = pane->selectedTab())
            announceMount(*selected, *pane);
    }
}

void PanorelController::notifyDidSelectTab(const PaneState &pane)
{
    const auto selected = pane.selectedTab();
    if (!selected)
        return;
    announceMount(*selected, pane);
    if (PanorelDelegate *owner = delegate()) {
        // Read again: the mount announcement may have let the delegate change the tab.
        const auto current = pane.selectedTab();
        owner->splitTabBarDidSelectTab(this, (current ? *current : *selected).toTab(), pane.id());
    }
}

void PanorelController::notifyWillDeselectTab(const PaneState &pane)
{
    const auto selected = pane.selectedTab();
    if (!selected)
        return;
    if (PanorelDelegate *owner = delegate())
        owner->splitTabBarWillDeselectTab(this, selected->toTab(), pane.id());
}

void PanorelController::forgetTabBookkeeping(const TabID &id)
{
    m_mounted.byTab.remove(id.uuid());
    m_parked.commands.remove(id);
}

} // namespace Panorel
