#include "Panorel/Public/PanorelController.h"

#include "Panorel/Public/InMemoryTabStore.h"

namespace Panorel {

PanorelController::PanorelController(const PanorelConfiguration &configuration, std::shared_ptr<TabStore> tabStore,
                                     QObject *parent)
    : QObject(parent),
      m_configuration(configuration),
      m_tabStore(tabStore ? std::move(tabStore) : std::make_shared<InMemoryTabStore>())
{
    std::optional<TabItem> initialTab;
    if (m_configuration.initialTab)
        initialTab = TabItem::fromTab(m_configuration.initialTab());
    m_internalController = new SplitViewController(std::nullopt, initialTab, this);
    if (initialTab)
        seedHistory(*initialTab);
}

PanorelController::~PanorelController() = default;

PanorelDelegate *PanorelController::delegate() const
{
    const auto anchor = m_delegate.lock();
    return anchor ? *anchor : nullptr;
}

void PanorelController::setDelegate(PanorelDelegate *delegate)
{
    if (delegate == this->delegate())
        return;
    m_delegate = delegate ? delegate->weakReference() : std::weak_ptr<PanorelDelegate *>();
    Q_EMIT delegateChanged();
}

void PanorelController::setConfiguration(const PanorelConfiguration &configuration)
{
    m_configuration = configuration;
    Q_EMIT configurationChanged();
}

void PanorelController::setIsInteractive(bool interactive)
{
    const bool previous = m_isInteractive;
    m_isInteractive = interactive;
    m_internalController->setIsInteractive(interactive);
    if (interactive && !previous)
        announceShownTabs();
}

void PanorelController::setOnFileDrop(std::function<bool(const QList<QUrl> &, const PaneID &)> handler)
{
    m_onFileDrop = std::move(handler);
    m_internalController->onFileDrop = m_onFileDrop;
}

std::optional<PanorelController::TabLocation> PanorelController::locate(const TabID &id) const
{
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        const qsizetype index = pane->indexOfTab(id.uuid());
        if (index >= 0)
            return TabLocation{pane, index};
    }
    return std::nullopt;
}

std::shared_ptr<PaneState> PanorelController::findPane(const PaneID &id) const
{
    return m_internalController->rootNode().findPane(id);
}

std::optional<PaneID> PanorelController::focusedPaneId() const
{
    const auto &pane = m_internalController->focusedPane();
    return pane ? std::optional<PaneID>(pane->id()) : std::nullopt;
}

std::optional<Tab> PanorelController::selectedTab(const PaneID &inPane) const
{
    const auto pane = findPane(inPane);
    if (!pane)
        return std::nullopt;
    const auto selected = pane->selectedTab();
    return selected ? std::optional<Tab>(selected->toTab()) : std::nullopt;
}

std::optional<Tab> PanorelController::tab(const TabID &id) const
{
    const auto location = locate(id);
    return location ? std::optional<Tab>(location->item().toTab()) : std::nullopt;
}

QList<Tab> PanorelController::tabs(const PaneID &inPane) const
{
    QList<Tab> result;
    if (const auto pane = findPane(inPane)) {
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

QList<TabID> PanorelController::allTabIds() const
{
    QList<TabID> ids;
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        for (const TabItem &item : pane->tabs())
            ids.append(item.tabId());
    }
    return ids;
}

QList<PaneID> PanorelController::allPaneIds() const
{
    return m_internalController->rootNode().allPaneIds();
}

bool PanorelController::contains(const TabID &id) const
{
    return locate(id).has_value();
}

std::optional<QUrl> PanorelController::url(const TabID &of) const
{
    const auto location = locate(of);
    return location ? location->item().url : std::nullopt;
}

QList<Tab> PanorelController::allTabs() const
{
    QList<Tab> result;
    for (const auto &pane : m_internalController->rootNode().allPanes()) {
        for (const TabItem &item : pane->tabs())
            result.append(item.toTab());
    }
    return result;
}

} // namespace Panorel
