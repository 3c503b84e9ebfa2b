/*
 * Keeps one editor context per tab in m_contexts and reaches each tab's document through the
 * plugin installed in that context. Creating a context builds a document manager, wires its
 * signals to the toasts and the tab manager, and hands the plugins closures that ask this object
 * for its state when called. Removing one may park it in m_retiring until its closing save ends.
 * The workspaces, store and tab manager are guarded pointers owned elsewhere, so the methods here
 * cope with their absence, mostly by returning an empty result or doing nothing.
 */
#include "Core/Workspace/WorkspaceState.h"

#include "Core/Workspace/PanelFolder.h"

#include "Core/Editor/Document/DocumentPlugin.h"
#include "Core/Models/TabAddress.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Theme/ThemeManager.h"
#include "Core/Workspace/TabManager.h"

#include "Markloom/WebViewContext.h"
#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QCoreApplication>

namespace Tessaryn {

WorkspaceState::WorkspaceState(QObject *parent) : WorkspaceState(Dependencies{}, parent) {}

// Members initialise in declaration order: m_dependencies comes first because the later
// initialisers read it, and m_settings must be bound before m_plugins receives it. m_settings is a
// reference, so the settings object has to outlive this one.
WorkspaceState::WorkspaceState(Dependencies dependencies, QObject *parent)
    : QObject(parent),
      m_dependencies(std::move(dependencies)),
      m_settings(m_dependencies.settings ? *m_dependencies.settings : AppSettings::standard()),
      m_plugins(TabPluginCatalogue::withCoreFactories(m_dependencies.overlays, m_dependencies.themeManager, m_settings))
{
    // Documents fall back to the same settings object as the window, so both see the same values
    // unless the caller supplied separate ones.
    if (!m_dependencies.documents.settings)
        m_dependencies.documents.settings = &m_settings;

    if (m_dependencies.subscribeToFileIndex) {
        // The guarded pointer turns an event that arrives after this object is destroyed into a
        // no-op.
        const QPointer<WorkspaceState> self(this);
        m_unsubscribeFileEvents << Zorvel::FileIndex::shared().onFileMoved([self](const Zorvel::FileMoveEvent &event) {
            if (self)
                self->applyFileMove(event.oldPath, event.newPath, event.isDir());
        });
    }
}

WorkspaceState::~WorkspaceState()
{
    // Each stored function ends one file-index subscription; without this the shared index would
    // keep callbacks for closed windows.
    for (const auto &cancel : std::as_const(m_unsubscribeFileEvents))
        cancel();
}

void WorkspaceState::setWorkspaceStore(Zorvel::WorkspaceStore *store)
{
    m_workspaceStore = store;
}

TabManager *WorkspaceState::tabManager() const
{
    return m_tabManager;
}

void WorkspaceState::setTabManager(TabManager *tabManager)
{
    // Setting the same manager again emits nothing, so listeners run only on a real change.
    if (m_tabManager == tabManager)
        return;
    m_tabManager = tabManager;
    emit tabManagerChanged();
}

// --- Editor contexts -------------------------------------------------------------

void WorkspaceState::makeWebViewContext(const Panorel::TabID &tab, const std::optional<QUrl> &)
{
    // A second call leaves the existing context alone; replacing it would drop the tab's document
    // along with any unsaved text.
    if (m_contexts.contains(tab))
        return;

    auto manager = std::make_shared<DocumentManager>(m_dependencies.documents);
    manager->fileURLForAddress = [](const QUrl &address) -> std::optional<QUrl> {
        // An address that is not a local file has no file behind it, so the manager gets none.
        if (!address.isLocalFile())
            return std::nullopt;
        return withoutFragment(address);
    };
    connect(manager.get(), &DocumentManager::toastRequested, this,
            [this](const QString &title, const std::optional<QString> &detail) { m_toasts.show(title, detail); });
    // The tab manager is looked up when the signal arrives, not captured, because it can be set or
    // replaced after the context is made. The tab is first pointed at the new URL, then that URL
    // enters its history.
    connect(manager.get(), &DocumentManager::savedToNewURL, this, [this, tab](const QUrl &url) {
        if (!m_tabManager)
            return;
        m_tabManager->updateTab(tab, url);
        m_tabManager->pushHistoryURL(tab, url);
    });

    auto context = std::make_shared<Markloom::WebViewContext>();
    // The context enters m_contexts only after its plugins are installed, so lookups by tab never
    // return a half-equipped one.
    m_plugins.install(makeInputs(tab, manager), *context);
    m_contexts.insert(tab, context);
}

// The closures capture guarded or weak pointers, since plugins may call them after the window
// state or document has gone; they then return an empty result or do nothing. Only
// inputs.documentManager holds the manager strongly.
TabPluginInputs WorkspaceState::makeInputs(const Panorel::TabID &tab, const std::shared_ptr<DocumentManager> &manager) const
{
    const QPointer<const WorkspaceState> self(this);
    const std::weak_ptr<DocumentManager> weakManager = manager;
    TabPluginInputs inputs;
    inputs.documentManager = manager;
    // Read once while the context is being created, unlike the closures below: a later change of
    // the setting reaches only tabs created afterwards.
    inputs.prewarm = m_settings.value(AppSettings::keys().webviewPrewarm);
    inputs.isActiveTab = [self, tab] { return self && self->m_tabManager && self->m_tabManager->isActiveTab(tab); };
    inputs.currentDocumentFile = [weakManager]() -> std::optional<QUrl> {
        const auto strong = weakManager.lock();
        return strong ? strong->fileURL() : std::nullopt;
    };
    // Asks the workspace list on every call, so the answer follows a switch of the active
    // workspace. The closures for paths, first root and files build on copies of this one and
    // follow it too.
    inputs.workspaceRoots = [self]() -> QList<QUrl> {
        if (!self || !self->m_workspaces)
            return {};
        return self->m_workspaces->activeRootURLs();
    };
    inputs.rootPaths = [roots = inputs.workspaceRoots] {
        QStringList paths;
        for (const QUrl &root : roots())
            paths << root.toLocalFile();
        return paths;
    };
    // With several roots the first in root order is taken; with no roots there is no URL.
    inputs.rootURL = [roots = inputs.workspaceRoots]() -> std::optional<QUrl> {
        const QList<QUrl> all = roots();
        return all.isEmpty() ? std::nullopt : std::optional<QUrl>(all.first());
    };
    inputs.files = [paths = inputs.rootPaths] {
        QList<QUrl> files;
        for (const QString &path : Zorvel::FileIndex::shared().files(paths(), true))
            files << QUrl::fromLocalFile(path);
        return files;
    };
    // This method is const, but showing a toast and opening a link are not. The cast is valid
    // because the caller, makeWebViewContext, is itself non-const.
    QPointer<WorkspaceState> mutableSelf(const_cast<WorkspaceState *>(this));
    inputs.notify = [mutableSelf](const QString &message) {
        if (mutableSelf)
            mutableSelf->m_toasts.show(message);
    };
    inputs.renameInTree = [self](const QUrl &file, const QString &name) -> std::optional<QUrl> {
        if (!self || !self->m_workspaces)
            return std::nullopt;
        return self->m_workspaces->rename(file, name);
    };
    inputs.openInApp = [mutableSelf](const QUrl &url) {
        if (mutableSelf)
            mutableSelf->openInApp(url);
    };
    return inputs;
}

void WorkspaceState::openInApp(const QUrl &url)
{
    if (!m_tabManager)
        return;
    // The setting is read per link, so a change applies to the next one opened.
    if (!m_settings.value(AppSettings::keys().openLinksInNewTab))
        m_tabManager->openFileInFocusedTab(url);
    else
        m_tabManager->openInNewTab(url);
}

// Null for an unknown tab. The pointer is borrowed: removeContext can end the context's life, so
// callers should not store it.
Markloom::WebViewContext *WorkspaceState::webViewContext(const Panorel::TabID &tab) const
{
    return m_contexts.value(tab).get();
}

std::shared_ptr<DocumentManager> WorkspaceState::documentManager(const Panorel::TabID &tab) const
{
    // Contexts that are retiring have already left m_contexts, so their documents are not found
    // here or by the window-wide operations built on this lookup.
    const auto context = m_contexts.value(tab);
    if (!context)
        return nullptr;
    const auto plugin = context->plugin<DocumentPlugin>();
    if (!plugin)
        return nullptr;
    // The plugin shares the manager; hand out a pointer that keeps the context's plugin alive.
    return std::shared_ptr<DocumentManager>(plugin, &plugin->documentManager());
}

// The order is that of the hash, which is unspecified, so nothing may rely on documents being
// visited in tab order. Tabs without a document plugin are left out.
QList<std::shared_ptr<DocumentManager>> WorkspaceState::allDocumentManagers() const
{
    QList<std::shared_ptr<DocumentManager>> managers;
    for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it) {
        if (auto manager = documentManager(it.key()))
            managers << manager;
    }
    return managers;
}

void WorkspaceState::stopAndSave(DocumentManager &manager, std::function<void()> released)
{
    manager.stopWatchingFile();
    // The save pulls the text from the page, so whoever waits keeps the page until it ends.
    if (!manager.autoSaveIfNeeded(released))
        released();
}

void WorkspaceState::removeContext(const Panorel::TabID &tab, bool stopAndSaveFirst)
{
    // Taking the context out first makes the tab unknown to every lookup before any save starts or
    // signal is emitted.
    const auto context = m_contexts.take(tab);
    if (!context)
        return;
    const auto plugin = stopAndSaveFirst ? context->plugin<DocumentPlugin>() : nullptr;
    if (!plugin) {
        // The local pointer still holds the context while listeners run; its reference is dropped
        // when the method returns.
        emit contextReleased(tab);
        return;
    }
    // The tab is gone from the window at once; the context and its page stay until the
    // close-time save has pulled the text and written it.
    const quint64 id = m_nextRetiring++;
    // Stored before the save starts, because the release callback may run at once and must find
    // the entry to remove. The key is a running number, not the tab: if a tab id is closed, made
    // again and closed while the first save still runs, the two contexts sit under, say, 0 and 1
    // instead of one overwriting the other.
    m_retiring.insert(id, context);
    const QPointer<WorkspaceState> self(this);
    stopAndSave(plugin->documentManager(), [self, id, tab] {
        if (!self)
            return;
        // Removed before the signal, so a listener that reads retiringContextCount no longer
        // counts this context.
        self->m_retiring.remove(id);
        emit self->contextReleased(tab);
    });
}

// --- Window-wide questions ----------------------------------------------------------

std::optional<Panorel::TabID> WorkspaceState::focusedTabID() const
{
    if (!m_tabManager)
        return std::nullopt;
    return m_tabManager->activeFocusedTabID();
}

Markloom::WebViewContext *WorkspaceState::focusedWebViewContext() const
{
    const std::optional<Panorel::TabID> tab = focusedTabID();
    return tab ? webViewContext(*tab) : nullptr;
}

std::shared_ptr<DocumentManager> WorkspaceState::focusedDocumentManager() const
{
    const std::optional<Panorel::TabID> tab = focusedTabID();
    return tab ? documentManager(*tab) : nullptr;
}

std::optional<QUrl> WorkspaceState::focusedFileURL() const
{
    if (!m_tabManager)
        return std::nullopt;
    const std::optional<QUrl> url = m_tabManager->activeFocusedTabURL();
    // A focused tab showing a non-file address counts as having no file.
    if (url && url->isLocalFile())
        return url;
    return std::nullopt;
}

QString WorkspaceState::panelFolder(const std::optional<QUrl> &note) const
{
    return PanelFolder::start(note, m_workspaces ? m_workspaces->activeRootURLs() : QList<QUrl>());
}

QString WorkspaceState::windowTitle() const
{
    // The document's name wins, then the focused tab's title, then the application name.
    if (const auto manager = focusedDocumentManager(); manager && manager->hasDocument())
        return manager->documentName();
    if (m_tabManager) {
        if (const auto title = m_tabManager->focusedTabTitle())
            return *title;
    }
    return QStringLiteral("Tessaryn");
}

bool WorkspaceState::isModified() const
{
    const auto manager = focusedDocumentManager();
    // With unsaved changes and automatic saving on, the result is false unless the manager also
    // has an unsaved notice; with automatic saving off, unsaved changes alone make it true.
    return manager && manager->hasUnsavedChanges()
        && (!m_settings.value(AppSettings::keys().autoSaveEnabled) || manager->unsavedNotice());
}

QSet<QUrl> WorkspaceState::sidebarSelection() const
{
    if (!m_workspaces)
        return {};
    return m_workspaces->selectedFileURLs();
}

void WorkspaceState::setSidebarSelection(const QSet<QUrl> &selection)
{
    // An unchanged selection is not passed on, which spares the tree a needless reselect.
    if (!m_workspaces || selection == m_workspaces->selectedFileURLs())
        return;
    m_workspaces->selectFileURLs(selection);
}

// --- Window-wide document operations --------------------------------------------------

void WorkspaceState::autoSaveAll()
{
    // The list holds its own references, so a manager stays valid even if a save leads to its tab
    // being closed during the loop.
    for (const auto &manager : allDocumentManagers())
        manager->autoSaveIfNeeded();
}

void WorkspaceState::cleanupAll()
{
    // The callback does nothing when run; its capture keeps the manager and its plugin alive for
    // as long as the pending save holds the callback. The contexts stay in m_contexts and
    // contextReleased is not emitted.
    for (const auto &manager : allDocumentManagers())
        stopAndSave(*manager, [keepAlive = manager] {});
}

void WorkspaceState::promptSaveAll(std::function<void(bool)> done)
{
    promptSave(allDocumentManagers(), std::move(done));
}

void WorkspaceState::promptSaveSpace(const QUuid &space, std::function<void(bool)> done)
{
    QList<std::shared_ptr<DocumentManager>> managers;
    // Without a tab manager or a controller for this workspace the list stays empty, and
    // promptSave then reports true at once.
    if (const Panorel::PanorelController *controller = m_tabManager ? m_tabManager->existingController(space) : nullptr) {
        for (const Panorel::TabID &tab : controller->allTabIds()) {
            if (auto manager = documentManager(tab))
                managers << manager;
        }
    }
    promptSave(std::move(managers), std::move(done));
}

// Each answer starts the next question. With two documents, step 0 asks the first, step 1 the
// second, and step 2 finds the index at the list's size and calls done(true). A cancel at step 0
// calls done(false) and the second is never asked.
void WorkspaceState::promptSave(QList<std::shared_ptr<DocumentManager>> managers, std::function<void(bool)> done)
{
    // One document after the other; the first "Cancel" ends the walk.
    struct Walk {
        QList<std::shared_ptr<DocumentManager>> managers;
        std::function<void(bool)> done;
    };
    auto walk = std::make_shared<Walk>(Walk{std::move(managers), std::move(done)});
    // The function refers to itself through a weak pointer; a strong one would form a cycle and
    // never be freed.
    auto step = std::make_shared<std::function<void(qsizetype)>>();
    *step = [walk, weakStep = std::weak_ptr<std::function<void(qsizetype)>>(step)](qsizetype index) {
        if (index >= walk->managers.size()) {
            walk->done(true);
            return;
        }
        // The answer may come after promptSave has returned, so the pending callback carries a
        // strong reference to the step.
        const auto next = weakStep.lock();
        walk->managers.at(index)->saveOrPrompt([walk, next, index](bool proceed) {
            if (!proceed)
                walk->done(false);
            else if (next)
                (*next)(index + 1);
        });
    };
    const auto run = step; // keeps the step alive for the walk
    (*run)(0);
}

void WorkspaceState::closeDiscardedDrafts()
{
    if (!m_tabManager)
        return;
    // Tabs are collected before any is closed, because closing one may remove its context and
    // upset the iteration over m_contexts.
    QList<Panorel::TabID> discarded;
    for (auto it = m_contexts.cbegin(); it != m_contexts.cend(); ++it) {
        if (const auto manager = documentManager(it.key()); manager && manager->isDiscardedDraft())
            discarded << it.key();
    }
    for (const Panorel::TabID &tab : std::as_const(discarded))
        m_tabManager->closeTab(tab);
}

void WorkspaceState::applyFileMove(const QString &oldPath, const QString &newPath, bool isDir)
{
    // Rebuilding the event lets direct callers and the index subscription share one rule for
    // rewriting paths.
    const Zorvel::FileMoveEvent event = isDir ? Zorvel::FileMoveEvent::movedDir(oldPath, newPath)
                                              : Zorvel::FileMoveEvent::moved(oldPath, newPath);
    for (const auto &manager : allDocumentManagers()) {
        const std::optional<QUrl> file = manager->fileURL();
        // A document without a file has no path to rewrite.
        if (!file)
            continue;
        // No result means the move does not touch this document, which then keeps its URL.
        if (const auto rewritten = event.rewrite(file->toLocalFile()))
            manager->handleFileRenamed(QUrl::fromLocalFile(*rewritten));
    }
}

} // namespace Tessaryn
