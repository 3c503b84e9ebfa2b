// The tab manager's answers to the tab and split engine: every tab is tied to its
// editor context and document in the window state.
#include "Core/Workspace/TabManager.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Models/TabAddress.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Platform/FileURLs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace Tessaryn {

using Panorel::DropZone;
using Panorel::PaneID;
using Panorel::PanorelController;
using Panorel::Tab;
using Panorel::TabID;

namespace {

// A file manager hands a dropped folder over without the folder mark; one look at the
// disk puts it on, so the folder's tab shows the folder instead of trying to edit it.
QList<QUrl> markingFolders(const QList<QUrl> &urls)
{
    QList<QUrl> marked;
    marked.reserve(urls.size());
    for (const QUrl &url : urls) {
        const std::optional<QString> path = Platform::FileURLs::localPath(url);
        const bool needsLook = path && !path->isEmpty() && !Platform::FileURLs::isDirectoryURL(url);
        marked << (needsLook ? Platform::FileURLs::fileURLOnDisk(*path) : url);
    }
    return marked;
}

} // namespace

bool TabManager::splitTabBarShouldUnmountTab(PanorelController *, const PaneID &, const Tab &tab)
{
    const auto manager = m_workspaceState->documentManager(tab.id);
    return !manager || !manager->hasUnsavedChanges();
}

void TabManager::splitTabBarSettleTab(PanorelController *, const Tab &tab, std::function<void(bool)> completion)
{
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager) {
        completion(true);
        return;
    }
    manager->saveOrPrompt([manager, completion = std::move(completion)](bool settled) { completion(settled); });
}

void TabManager::splitTabBarWillUnmountTab(PanorelController *, const PaneID &, const Tab &tab)
{
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (manager && !manager->hasUnsavedChanges())
        manager->setReadOnly(true);
}

void TabManager::splitTabBarWillMountTab(PanorelController *controller, const PaneID &, const Tab &tab)
{
    const QUrl address = tab.url.value_or(emptyTabURL());
    PanorelController::TabUpdate update;
    update.title = title(address);
    update.icon = std::optional<QString>(iconForURL(address));
    controller->updateTab(tab.id, update);
    if (isActive(controller))
        syncSidebarSelection();

    // A tab the engine made before this manager heard of it (a window's first tab) gets
    // its editor context here, where its address is first loaded.
    m_workspaceState->makeWebViewContext(tab.id, tab.url);
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager)
        return;
    // The load runs after the callback and only while the tab still shows what it showed here.
    const QPointer<PanorelController> guard(controller);
    const std::optional<QUrl> captured = tab.url;
    QTimer::singleShot(0, controller, [guard, id = tab.id, captured, address, manager] {
        if (!guard)
            return;
        const std::optional<QUrl> now = guard->url(id);
        if (now.has_value() != captured.has_value() || (now && *now != *captured))
            return;
        if (!DocumentFileTypes::isEditable(address))
            manager->closeDocument();
        else if (address == draftTabURL())
            manager->newDocument(address);
        else
            manager->openDocument(address, [manager](const auto &) {});
    });
}

void TabManager::splitTabBarDidNavigateWithinDocument(PanorelController *controller, const PaneID &, const Tab &tab)
{
    if (!tab.url || !DocumentFileTypes::isEditable(*tab.url))
        return;
    m_workspaceState->makeWebViewContext(tab.id, tab.url);
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager)
        return;
    const QPointer<PanorelController> guard(controller);
    QTimer::singleShot(0, controller, [guard, id = tab.id, url = *tab.url, manager] {
        if (guard && guard->url(id) == url)
            manager->openDocument(url, [manager](const auto &) {});
    });
}

void TabManager::splitTabBarDidCreateTab(PanorelController *, const Tab &tab, const PaneID &)
{
    m_workspaceState->makeWebViewContext(tab.id, tab.url);
}

void TabManager::splitTabBarDidCloseTab(PanorelController *controller, const TabID &id, const PaneID &)
{
    // The context stays alive (out of the window's list) until the close-time save is over.
    m_workspaceState->removeContext(id, true);
    if (isActive(controller)) {
        const std::optional<PaneID> pane = controller->focusedPaneId();
        if (pane && !controller->selectedTab(*pane))
            syncSidebarSelection();
    }
}

void TabManager::splitTabBarWillDeselectTab(PanorelController *, const Tab &tab, const PaneID &)
{
    if (const auto manager = m_workspaceState->documentManager(tab.id))
        manager->autoSaveIfNeeded();
}

void TabManager::splitTabBarDidSelectTab(PanorelController *controller, const Tab &, const PaneID &)
{
    if (isActive(controller))
        syncSidebarSelection();
}

void TabManager::splitTabBarWillMoveTab(PanorelController *, const Tab &tab, const PaneID &, const PaneID &)
{
    if (const auto manager = m_workspaceState->documentManager(tab.id))
        manager->autoSaveIfNeeded();
}

void TabManager::splitTabBarDidFocusPane(PanorelController *controller, const PaneID &pane)
{
    if (isActive(controller) && controller->selectedTab(pane))
        syncSidebarSelection();
}

void TabManager::splitTabBarDidRequestNewTab(PanorelController *controller, const QString &, const PaneID &pane)
{
    PanorelController::TabParameters parameters;
    parameters.title = *title(emptyTabURL());
    parameters.icon = QStringLiteral("doc");
    parameters.url = emptyTabURL();
    parameters.inPane = pane;
    if (controller->createTab(parameters))
        recordOpen(emptyTabURL(), *controller);
}

void TabManager::splitTabBarDidDropFileURLs(PanorelController *controller, const QList<QUrl> &droppedURLs,
                                            const PaneID &pane, DropZone zone, qint64 atIndex)
{
    if (droppedURLs.isEmpty())
        return;
    const QList<QUrl> urls = markingFolders(droppedURLs);
    if (zone == DropZone::Center) {
        for (qsizetype i = 0; i < urls.size(); ++i) {
            const std::optional<qsizetype> index =
                atIndex == noDropIndex ? std::nullopt : std::optional<qsizetype>(atIndex + i);
            createFileTab(*controller, urls.at(i), pane, index);
        }
        return;
    }
    const auto orientation = (zone == DropZone::Left || zone == DropZone::Right) ? Panorel::SplitOrientation::Horizontal
                                                                                  : Panorel::SplitOrientation::Vertical;
    const bool insertFirst = zone == DropZone::Left || zone == DropZone::Top;
    const QUrl first = urls.first();
    Tab tab;
    tab.title = title(first).value_or(QString());
    tab.icon = iconForURL(first);
    tab.url = first;
    const std::optional<PaneID> newPane = controller->splitPane(pane, orientation, std::optional<Tab>(tab), insertFirst);
    if (!newPane)
        return;
    recordOpen(first, *controller);
    for (qsizetype i = 1; i < urls.size(); ++i)
        createFileTab(*controller, urls.at(i), *newPane);
}

} // namespace Tessaryn
