/*
 * Builds the controller, holds its settings and answers questions about panes and tabs. The
 * queries walk the pane tree of the internal split controller on each call and keep no index
 * beside it, so they reflect the tree as it is at that moment; tabs go out as Tab values made with
 * toTab(). The delegate link has two sides, the pointer held here and the delegate's m_holders
 * list, and both must change together. The constructor creates the split controller before it
 * seeds the first tab's history, and the queries rely on that split controller being there.
 */
#include "Panorel/Public/PanorelController.h"

#include "Panorel/Internal/Controllers/PanorelControllerPrivate.h"

#include "Panorel/Public/InMemoryTabStore.h"

namespace Panorel {

// A null store is replaced by an in-memory one, so the mirroring code can use tabStore without
// checking it. The public constructor assigns internalController once this object exists.
PanorelControllerPrivate::PanorelControllerPrivate(PanorelController *q, const PanorelConfiguration &configuration,
                                                   std::shared_ptr<TabStore> tabStore)
    : q(q),
      configuration(configuration),
      tabStore(tabStore ? std::move(tabStore) : std::make_shared<InMemoryTabStore>())
{
}

PanorelController::PanorelController(const PanorelConfiguration &configuration, std::shared_ptr<TabStore> tabStore,
                                     QObject *parent)
    : QObject(parent),
      d(std::make_unique<PanorelControllerPrivate>(this, configuration, std::move(tabStore)))
{
    // The configuration holds a function that makes the first tab, not the tab itself. It is
    // called once here, and without one the split controller is given no initial tab.
    std::optional<TabItem> initialTab;
    if (d->configuration.initialTab)
        initialTab = TabItem::fromTab(d->configuration.initialTab());
    d->internalController = new SplitViewController(std::nullopt, initialTab, this);
    connect(d->internalController, &SplitViewController::structureChanged, this, &PanorelController::structureChanged);
    // The first tab is handed straight to the split controller and does not pass through
    // createTab, so its address has to be entered into the history here.
    if (initialTab)
        d->seedHistory(*initialTab);
}

PanorelController::~PanorelController()
{
    // Takes this controller off the delegate's list, which would otherwise keep a dangling
    // pointer.
    if (d->delegate)
        d->delegate->m_holders.removeOne(this);
}

PanorelDelegate *PanorelController::delegate() const
{
    return d->delegate;
}

void PanorelController::setDelegate(PanorelDelegate *delegate)
{
    if (delegate == d->delegate)
        return;
    // The old delegate lets go before the new one is registered, so this controller stands in the
    // list of one delegate at most.
    if (d->delegate)
        d->delegate->m_holders.removeOne(this);
    d->delegate = delegate;
    if (delegate)
        delegate->m_holders.append(this);
    Q_EMIT delegateChanged();
}

void PanorelController::forgetDelegate(PanorelDelegate *delegate)
{
    // A delegate that is no longer the current one changes nothing here. Only the pointer is
    // cleared below; m_holders is left alone because it belongs to the delegate that is going
    // away.
    if (d->delegate != delegate)
        return;
    d->delegate = nullptr;
    Q_EMIT delegateChanged();
}

const PanorelConfiguration &PanorelController::configuration() const
{
    return d->configuration;
}

void PanorelController::setConfiguration(const PanorelConfiguration &configuration)
{
    d->configuration = configuration;
    // Emitted on every call, as old and new values are not compared. Code that reads the stored
    // configuration, such as the autoCloseEmptyPanes check in closeTab, sees the new values from
    // its next run.
    Q_EMIT configurationChanged();
}

bool PanorelController::isInteractive() const
{
    return d->isInteractive;
}

void PanorelController::setIsInteractive(bool interactive)
{
    // Read before it is overwritten, so the shown tabs are announced only on the step from false
    // to true; setting true twice announces them once.
    const bool previous = d->isInteractive;
    d->isInteractive = interactive;
    d->internalController->setIsInteractive(interactive);
    if (interactive && !previous)
        d->announceShownTabs();
}

const std::function<bool(const QList<QUrl> &, const PaneID &)> &PanorelController::onFileDrop() const
{
    return d->onFileDrop;
}

void PanorelController::setOnFileDrop(std::function<bool(const QList<QUrl> &, const PaneID &)> handler)
{
    d->onFileDrop = std::move(handler);
    // Copied from the stored member, because the parameter has been moved from by now.
    d->internalController->onFileDrop = d->onFileDrop;
}

TabStore *PanorelController::tabStore() const
{
    // A borrowed pointer: ownership stays with the shared pointer in d, so the caller must not
    // delete it.
    return d->tabStore.get();
}

int PanorelController::externalUpdateWindowMs() const
{
    return d->externalUpdateWindowMs;
}

void PanorelController::setExternalUpdateWindowMs(int milliseconds)
{
    d->externalUpdateWindowMs = milliseconds;
}

// Searches pane by pane and stops at the first hit. The index in the result holds only until that
// pane's tabs change, so code that lets others run in between must look the tab up again, as the
// private closeTab does.
std::optional<PanorelControllerPrivate::TabLocation> PanorelControllerPrivate::locate(const TabID &id) const
{
    for (const auto &pane : internalController->rootNode().allPanes()) {
        const qsizetype index = pane->indexOfTab(id.uuid());
        if (index >= 0)
            return TabLocation{pane, index};
    }
    return std::nullopt;
}

std::shared_ptr<PaneState> PanorelControllerPrivate::findPane(const PaneID &id) const
{
    return internalController->rootNode().findPane(id);
}

std::optional<PaneID> PanorelController::focusedPaneId() const
{
    const auto &pane = d->internalController->focusedPane();
    return pane ? std::optional<PaneID>(pane->id()) : std::nullopt;
}

std::optional<Tab> PanorelController::selectedTab(const PaneID &inPane) const
{
    const auto pane = d->findPane(inPane);
    if (!pane)
        return std::nullopt;
    const auto selected = pane->selectedTab();
    return selected ? std::optional<Tab>(selected->toTab()) : std::nullopt;
}

std::optional<Tab> PanorelController::tab(const TabID &id) const
{
    const auto location = d->locate(id);
    return location ? std::optional<Tab>(location->item().toTab()) : std::nullopt;
}

// An unknown pane gives an empty list, just like a pane without tabs.
QList<Tab> PanorelController::tabs(const PaneID &inPane) const
{
    QList<Tab> result;
    if (const auto pane = d->findPane(inPane)) {
        for (const TabItem &item : pane->tabs())
            result.append(item.toTab());
    }
    return result;
}

std::optional<Tab> PanorelController::focusedTab() const
{
    const auto paneId = focusedPaneId();
    return paneId ? selectedTab(*paneId) : std::nullopt;
}

std::optional<TabID> PanorelController::focusedTabID() const
{
    const auto focused = focusedTab();
    return focused ? std::optional<TabID>(focused->id) : std::nullopt;
}

// Ids come pane by pane in the order of allPanes(), and within a pane in the order of its tabs.
// allTabs() walks the same way, so the two lists match index by index while the tree is unchanged.
QList<TabID> PanorelController::allTabIds() const
{
    QList<TabID> ids;
    for (const auto &pane : d->internalController->rootNode().allPanes()) {
        for (const TabItem &item : pane->tabs())
            ids.append(item.tabId());
    }
    return ids;
}

QList<PaneID> PanorelController::allPaneIds() const
{
    return d->internalController->rootNode().allPaneIds();
}

bool PanorelController::contains(const TabID &id) const
{
    return d->locate(id).has_value();
}

// An empty result means either an unknown tab or a tab without an address; contains() tells the
// two apart.
std::optional<QUrl> PanorelController::url(const TabID &of) const
{
    const auto location = d->locate(of);
    return location ? location->item().url : std::nullopt;
}

QList<Tab> PanorelController::allTabs() const
{
    QList<Tab> result;
    for (const auto &pane : d->internalController->rootNode().allPanes()) {
        for (const TabItem &item : pane->tabs())
            result.append(item.toTab());
    }
    return result;
}

} // namespace Panorel
