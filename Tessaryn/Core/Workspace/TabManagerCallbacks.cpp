// The tab manager's answers to the tab and split engine and what it does on the
// engine's announcements: every tab is tied to its editor context and document in the
// window state.
#include "Core/Workspace/TabManager.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Editor/Document/DocumentManager.h"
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
    // Keys the page took and has not reported yet (handed to it right before the command,
    // after waiting for the note) are edits too: the settle reads them and saves them.
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager || !manager->mayHaveUnsavedChanges())
        return true;
    // The tab is settled on the next turn, where its note may ask to be saved: the keys
    // typed after the command wait for that question instead of reaching the note. The
    // settle holds them on as long as it needs; this hold ends the turn after it.
    QTimer::singleShot(0, this, [this, held = manager->holdKeysForAQuestion()] {
        QTimer::singleShot(0, this, [held] {});
    });
    return false;
}

void TabManager::splitTabBarSettleTab(PanorelController *, const Tab &tab, std::function<void(bool)> completion)
{
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager) {
        completion(true);
        return;
    }
    // What is typed meanwhile (the keys after Ctrl+W) waits until the tab has gone and the
    // tab in front has the keyboard: the hold taken with the command is still on, and ends
    // once the command has run. Kept in one box, as the completion is copied along the way.
    auto held = std::make_shared<std::shared_ptr<void>>(manager->holdKeysForAQuestion());
    manager->saveOrPrompt([manager, completion = std::move(completion), held](bool settled) {
        completion(settled);
        held->reset();
    });
}

void TabManager::listenTo(PanorelController &controller)
{
    PanorelController *engine = &controller;
    connect(engine, &PanorelController::tabAdded, this,
            [this](const Tab &tab, const PaneID &) { m_workspaceState->makeWebViewContext(tab.id, tab.url); });
    connect(engine, &PanorelController::tabRemoved, this,
            [this, engine](const TabID &id, const PaneID &) { tabClosed(*engine, id); });
    connect(engine, &PanorelController::tabAboutToUnmount, this,
            [this](const Tab &tab, const PaneID &) { tabWillHide(tab); });
    connect(engine, &PanorelController::tabAboutToMount, this,
            [this, engine](const Tab &tab, const PaneID &) { tabWillShow(*engine, tab); });
    connect(engine, &PanorelController::tabNavigatedWithinDocument, this,
            [this, engine](const Tab &tab, const PaneID &) { tabMovedWithinDocument(*engine, tab); });
    // A tab that stops being shown, or leaves for another pane, saves its edits first.
    const auto autoSave = [this](const Tab &tab) {
        if (const auto manager = m_workspaceState->documentManager(tab.id))
            manager->autoSaveIfNeeded();
    };
    connect(engine, &PanorelController::tabAboutToBeDeselected, this,
            [autoSave](const Tab &tab, const PaneID &) { autoSave(tab); });
    connect(engine, &PanorelController::tabAboutToMove, this,
            [autoSave](const Tab &tab, const PaneID &, const PaneID &) { autoSave(tab); });
    connect(engine, &PanorelController::tabSelected, this,
            [this, engine](const Tab &, const PaneID &) { focusChanged(*engine, std::nullopt); });
    connect(engine, &PanorelController::paneFocused, this,
            [this, engine](const PaneID &pane) { focusChanged(*engine, pane); });
    connect(engine, &PanorelController::newTabRequested, this,
            [this, engine](const QString &, const PaneID &pane) { openNewTab(*engine, pane); });
    connect(engine, &PanorelController::fileURLsDropped, this,
            [this, engine](const QList<QUrl> &urls, const PaneID &pane, DropZone zone, qint64 atIndex) {
                openDroppedFiles(*engine, urls, pane, zone, atIndex);
            });
}

void TabManager::tabWillHide(const Tab &tab)
{
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (manager && !manager->hasUnsavedChanges())
        manager->setReadOnly(true);
}

void TabManager::tabWillShow(PanorelController &engine, const Tab &tab)
{
    PanorelController *controller = &engine;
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
    // The load runs after the announcement and only while the tab still shows what it showed here.
    const QPointer<PanorelController> guard(controller);
    const std::optional<QUrl> captured = tab.url;
    // Back and Forward bring a note back where the tab left it.
    const DocumentManager::Arrival arrival =
        controller->isSteppingThroughHistory(tab.id) ? DocumentManager::Arrival::whereLeft : DocumentManager::Arrival::atAddress;
    QTimer::singleShot(0, controller, [guard, id = tab.id, captured, address, manager, arrival] {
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
            manager->openDocument(address, [manager](const auto &) {}, arrival);
    });
}

void TabManager::tabMovedWithinDocument(PanorelController &controller, const Tab &tab)
{
    if (!tab.url || !DocumentFileTypes::isEditable(*tab.url))
        return;
    m_workspaceState->makeWebViewContext(tab.id, tab.url);
    const auto manager = m_workspaceState->documentManager(tab.id);
    if (!manager)
        return;
    const QPointer<PanorelController> guard(&controller);
    QTimer::singleShot(0, &controller, [guard, id = tab.id, url = *tab.url, manager] {
        if (guard && guard->url(id) == url)
            manager->openDocument(url, [manager](const auto &) {});
    });
}

void TabManager::tabClosed(PanorelController &controller, const TabID &id)
{
    // The context stays alive (out of the window's list) until the close-time save is over.
    m_workspaceState->removeContext(id, true);
    if (isActive(&controller)) {
        const std::optional<PaneID> pane = controller.focusedPaneId();
        if (pane && !controller.selectedTab(*pane))
            syncSidebarSelection();
    }
}

void TabManager::focusChanged(PanorelController &controller, const std::optional<PaneID> &pane)
{
    // A focused pane without a tab leaves the sidebar as it is.
    if (isActive(&controller) && (!pane || controller.selectedTab(*pane)))
        syncSidebarSelection();
}

void TabManager::openNewTab(PanorelController &controller, const PaneID &pane)
{
    PanorelController::TabParameters parameters;
    parameters.title = *title(emptyTabURL());
    parameters.icon = QStringLiteral("doc");
    parameters.url = emptyTabURL();
    parameters.inPane = pane;
    if (controller.createTab(parameters))
        recordOpen(emptyTabURL(), controller);
}

void TabManager::openDroppedFiles(PanorelController &engine, const QList<QUrl> &droppedURLs, const PaneID &pane,
                                  DropZone zone, qint64 atIndex)
{
    PanorelController *controller = &engine;
    if (droppedURLs.isEmpty())
        return;
    const QList<QUrl> urls = markingFolders(droppedURLs);
    if (zone == DropZone::Center) {
        for (qsizetype i = 0; i < urls.size(); ++i) {
            const std::optional<qsizetype> index =
                atIndex == noDropIndex ? std::nullopt : std::optional<qsizetype>(atIndex + i);
            createFileTab(*controller, urls.at(i), pane, index);
        }
        keyboardFollowsTheDrop(*controller);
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
    keyboardFollowsTheDrop(*controller);
}

void TabManager::keyboardFollowsTheDrop(PanorelController &engine)
{
    // The drop took the user to the file it opened: what is typed next is for it, not for
    // the tree or the strip the drag started from.
    if (isActive(&engine))
        focusActiveTab();
}

} // namespace Tessaryn
