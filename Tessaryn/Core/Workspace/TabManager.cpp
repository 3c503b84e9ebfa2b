/*
 * Keeps one engine controller per workspace of a window and routes opens, updates, file moves and
 * deletions to the controller concerned. Opens and focus look-ups work on the controller of
 * m_activeSpaceID, while calls given a tab ID search all controllers. A file reaches a tab through
 * createFileTab() or the controller's navigate(), after which recordOpen() notes it for the recent
 * files and bookmarks. syncSidebarSelection() then matches the sidebar to the focused tab. File
 * index events arrive through subscriptions made in the constructor and ended in the destructor.
 */
#include "Core/Workspace/TabManager.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Models/EditorFileType.h"
#include "Core/Models/TabAddress.h"
#include "Core/Overlays/ToastCenter.h"
#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/WorkspaceState.h"

#include "Markloom/WebViewContext.h"
#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelWorkspace/RecentFilesManager.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <cerrno>

#include <sys/stat.h>

namespace Tessaryn {

using Panorel::PaneID;
using Panorel::PanorelController;
using Panorel::Tab;
using Panorel::TabID;

namespace {

// Stands in where title() gives none, as it does for the draft address.
QString untitled()
{
    return TabManager::tr("Untitled");
}

// Whether the system says nothing is at the file's path. Any other failure (a folder
// that cannot be read, say) is left to the tab, which says why it cannot open the file.
bool isNotFound(const QUrl &url)
{
    struct stat status;
    // stat() follows symbolic links, so a link whose target is gone counts as not found. ENOTDIR
    // covers a path that runs through a plain file, such as “/a.txt/b”.
    return ::stat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// One toast for the files given that are not there: each by its name.
void tellNotFound(ToastCenter &toasts, const QList<QUrl> &missing)
{
    // The list must not be empty: the caller checks that, as no files at all would reach the
    // plural toast below.
    if (missing.size() == 1) {
        const QString path = missing.first().toLocalFile();
        toasts.show(TabManager::tr("“%1” could not be found").arg(QFileInfo(path).fileName()),
                    TabManager::tr("There is no file at “%1”.").arg(path));
        return;
    }
    QStringList names;
    for (const QUrl &url : missing)
        names << QStringLiteral("“%1”").arg(QFileInfo(url.toLocalFile()).fileName());
    toasts.show(TabManager::tr("%n files could not be found", nullptr, int(missing.size())), names.join(QStringLiteral(", ")));
}

} // namespace

TabManager::TabManager(std::shared_ptr<WorkspaceState> workspaceState, const QUuid &initialSpaceID,
                       std::shared_ptr<Zorvel::WindowSessionStore> windowSessionStore, const QUuid &windowID,
                       Dependencies dependencies, QObject *parent)
    : QObject(parent),
      m_workspaceState(std::move(workspaceState)),
      m_windowSessionStore(std::move(windowSessionStore)),
      m_windowID(windowID),
      m_activeSpaceID(initialSpaceID),
      m_dependencies(std::move(dependencies))
{
    // Filled in here so that recordOpen() can call it without a test; calling an empty
    // std::function throws.
    if (!m_dependencies.registerBookmark)
        m_dependencies.registerBookmark = [](const QUrl &url) { Zorvel::BookmarkStore::shared().bookmarkID(url); };
    m_workspaceState->setTabManager(this);
    // Tab titles read the setting through each controller's configuration: announcing
    // it again redraws them as soon as the setting changes.
    m_workspaceState->settings().observe(AppSettings::keys().hideMarkdownExtensions, this, [this] {
        for (const auto &[space, controller] : m_controllers)
            controller->setConfiguration(controller->configuration());
    });
    if (m_dependencies.subscribeToFileIndex) {
        // The QPointer turns null when the manager is destroyed, so a callback that still runs
        // after that does nothing.
        const QPointer<TabManager> self(this);
        m_unsubscribeFileMoved = Zorvel::FileIndex::shared().onFileMoved([self](const Zorvel::FileMoveEvent &event) {
            if (self)
                self->applyFileMove(event);
        });
        m_unsubscribeFileDeleted = Zorvel::FileIndex::shared().onFileDeleted([self](const Zorvel::FileDeleteEvent &event) {
            if (self)
                self->applyFileDelete(event);
        });
    }
}

TabManager::TabManager(std::shared_ptr<WorkspaceState> workspaceState, const QUuid &initialSpaceID,
                       std::shared_ptr<Zorvel::WindowSessionStore> windowSessionStore, const QUuid &windowID,
                       QObject *parent)
    : TabManager(std::move(workspaceState), initialSpaceID, std::move(windowSessionStore), windowID, Dependencies{},
                 parent)
{
}

TabManager::~TabManager()
{
    // Both functions are empty when the dependencies switched the subscription off.
    if (m_unsubscribeFileMoved)
        m_unsubscribeFileMoved();
    if (m_unsubscribeFileDeleted)
        m_unsubscribeFileDeleted();
    // The controllers go first, while this delegate can still answer them.
    m_controllers.clear();
}

void TabManager::setRecentFiles(Zorvel::RecentFilesManager *recentFiles)
{
    // Held in a QPointer and not owned. While it is null, recordOpen() skips the recent files but
    // still registers the bookmark.
    m_recentFiles = recentFiles;
}

// --- Controllers -----------------------------------------------------------------------

Panorel::PanorelConfiguration TabManager::makeConfiguration() const
{
    // The engine's defaults, except where a window of documents needs otherwise.
    Panorel::PanorelConfiguration configuration = Panorel::PanorelConfiguration::defaultConfiguration();
    configuration.placeholderTab = &TabManager::placeholderTab;
    configuration.contentViewLifecycle = Panorel::ContentViewLifecycle::KeepAllAlive;
    configuration.lazyTabMounting = true;
    // Captures a pointer to the settings, so each call reads the current value; this is what lets
    // the constructor's observer refresh titles by setting the same configuration again. The
    // settings must outlive the configuration.
    configuration.hiddenTitleExtensions = [settings = &m_workspaceState->settings()] {
        return EditorFileType::hiddenExtensions(*settings);
    };
    configuration.initialTab = {};
    configuration.appearance.autoHideTabBar = true;
    configuration.appearance.showTabIcon = false;
    configuration.appearance.chromeColors = m_chromeColors;
    return configuration;
}

Tab TabManager::placeholderTab()
{
    Tab tab;
    tab.title = tr("New Tab");
    tab.icon = QStringLiteral("doc");
    tab.url = emptyTabURL();
    return tab;
}

PanorelController *TabManager::existingController(const QUuid &space) const
{
    const auto found = m_controllers.find(space);
    return found == m_controllers.end() ? nullptr : found->second.get();
}

// The order of the steps matters. The delegate, the connections and the drop callbacks are in
// place before the controller enters m_controllers, and it is in there before its layout is
// restored or saved, so that whatever it announces meanwhile can be traced through isActive() and
// spaceOf().
PanorelController &TabManager::controller(const QUuid &space)
{
    if (PanorelController *existing = existingController(space))
        return *existing;

    auto controller = std::make_unique<PanorelController>(makeConfiguration(),
                                                          m_windowSessionStore->engineStore(m_windowID, space));
    controller->setDelegate(this);
    listenTo(*controller);

    const QPointer<TabManager> self(this);
    // One closure serves both drop callbacks. With `handle` false it just tells whether the web
    // view would take the files; with true it also hands them over. Sharing the tests keeps the
    // two answers in step.
    auto claim = [self](const PanorelController::PaneFileURLDropRequest &request, bool handle) {
        if (!self)
            return false;
        Markloom::WebViewContext *provider = self->dropProvider(request.targetPane);
        if (!provider || !provider->canHandle(request.fileURLs))
            return false;
        if (handle)
            provider->handle(request.fileURLs);
        return true;
    };
    controller->onPaneFileURLDrop = [claim](const auto &request) { return claim(request, true); };
    controller->willConsumerClaimPaneFileURLDrop = [claim](const auto &request) { return claim(request, false); };
    controller->setIsInteractive(space == m_activeSpaceID);
    connect(controller.get(), &PanorelController::historyChanged, this, [this, changed = controller.get()] {
        if (isActive(changed))
            emit focusedHistoryChanged();
    });

    // Taken before the move below empties the unique_ptr. The controller itself stays at the same
    // address, so this reference and the pointer captured above remain valid.
    PanorelController &result = *controller;
    m_controllers.emplace(space, std::move(controller));
    // This cannot add a duplicate: a workspace enters the list along with its controller, and
    // dropSpace() removes it from both.
    QList<QUuid> resident = m_residentSpaceIDs;
    resident << space;
    setResident(resident);

    if (const auto stored = m_windowSessionStore->layout(m_windowID, space))
        result.restoreTree(stored->tree(), stored->focusedPaneId());
    else
        result.saveLayout();
    return result;
}

void TabManager::setResident(QList<QUuid> ids)
{
    // The comparison includes the order, so moving a workspace to the end is announced. Setting
    // the same list again is not, as when selectSpace() moves a workspace that controller() has
    // just appended.
    if (ids == m_residentSpaceIDs)
        return;
    m_residentSpaceIDs = std::move(ids);
    emit residentSpaceIDsChanged();
}

bool TabManager::isActive(const PanorelController *controller) const
{
    // The null test is needed: without it, a null pointer would count as active whenever the
    // active workspace has no controller yet.
    return controller && existingController(m_activeSpaceID) == controller;
}

// Compares addresses, and gives none for a controller that dropSpace() has taken out of the map;
// recordOpen() then records nothing.
std::optional<QUuid> TabManager::spaceOf(const PanorelController &controller) const
{
    for (const auto &[space, candidate] : m_controllers) {
        if (candidate.get() == &controller)
            return space;
    }
    return std::nullopt;
}

// Finds the web view that may take files dropped on a pane of the active workspace. The pane's
// selected tab must have an editable address and a document that is loaded; otherwise the result
// is null and the drop callbacks answer false.
Markloom::WebViewContext *TabManager::dropProvider(const PaneID &pane) const
{
    PanorelController *active = existingController(m_activeSpaceID);
    if (!active)
        return nullptr;
    const std::optional<Tab> tab = active->selectedTab(pane);
    if (!tab || !tab->url || !DocumentFileTypes::isEditable(*tab->url))
        return nullptr;
    const auto manager = m_workspaceState->documentManager(tab->id);
    if (!manager || !manager->hasDocument())
        return nullptr;
    return m_workspaceState->webViewContext(tab->id);
}

// --- Opening -----------------------------------------------------------------------------

std::optional<TabID> TabManager::createFileTab(PanorelController &controller, const QUrl &url,
                                               std::optional<PaneID> pane, std::optional<qsizetype> index, bool select)
{
    PanorelController::TabParameters parameters;
    parameters.title = title(url).value_or(untitled());
    parameters.icon = iconForURL(url);
    parameters.url = url;
    parameters.inPane = pane;
    parameters.atIndex = index;
    parameters.select = select;
    const std::optional<TabID> id = controller.createTab(parameters);
    // The test is whether a tab was made, not whether it was selected, so tabs opened in the
    // background are recorded too.
    if (id)
        recordOpen(url, controller);
    return id;
}

void TabManager::openFileInFocusedTab(const QUrl &url)
{
    PanorelController &active = controller(m_activeSpaceID);
    const std::optional<PaneID> pane = active.focusedPaneId();
    if (!pane)
        return;
    const std::optional<Tab> selected = active.selectedTab(*pane);
    // A pinned tab keeps its address: the file gets a tab of its own, as it does when the pane has
    // no selected tab.
    if (!selected || selected->isPinned) {
        createFileTab(active, url);
        return;
    }
    // When navigate() returns false nothing is recorded, and the sidebar selection is matched
    // again to what the focused tab shows.
    if (active.navigate(selected->id, url))
        recordOpen(url, active);
    else
        syncSidebarSelection();
}

void TabManager::openDraftInFocusedTab()
{
    const QUrl draft = draftTabURL();
    PanorelController &active = controller(m_activeSpaceID);
    const std::optional<PaneID> pane = active.focusedPaneId();
    const std::optional<Tab> selected = pane ? active.selectedTab(*pane) : std::nullopt;
    // Unlike openFileInFocusedTab(), which gives up without a focused pane, this still asks for a
    // new tab and leaves the pane open.
    if (!pane || !selected || selected->isPinned) {
        createFileTab(active, draft);
        return;
    }
    if (!active.navigate(selected->id, draft))
        syncSidebarSelection();
}

void TabManager::openInNewTab(const QUrl &url, const std::optional<PaneID> &pane)
{
    createFileTab(controller(m_activeSpaceID), url, pane);
}

void TabManager::showFile(const QUrl &url)
{
    const std::optional<QUrl> shown = activeFocusedTabURL();
    // The shown address is compared without its fragment, so a tab at “notes.md#plan” stays at
    // that heading when “notes.md” is asked for. A `url` with a fragment of its own does not match
    // and is opened.
    if (!shown || withoutFragment(*shown) != url)
        openFileInFocusedTab(url);
    focusActiveTab();
}

void TabManager::showFileInNewTab(const QUrl &url, const std::optional<PaneID> &pane)
{
    openInNewTab(url, pane);
    focusActiveTab();
}

void TabManager::focusActiveTab()
{
    emit activeTabFocusRequested();
}

void TabManager::recordOpen(const QUrl &url, PanorelController &in)
{
    if (!url.isLocalFile())
        return;
    // The recent files are noted per workspace, so the controller has to be traced back to its
    // own; it need not be the active one.
    const std::optional<QUuid> space = spaceOf(in);
    if (!space)
        return;
    if (m_recentFiles)
        m_recentFiles->addFile(url, *space);
    m_dependencies.registerBookmark(url);
}

// --- Workspaces ---------------------------------------------------------------------------

void TabManager::selectSpace(const QUuid &space)
{
    if (space == m_activeSpaceID)
        return;
    // Comes before the switch, while m_activeSpaceID still names the workspace being left.
    m_workspaceState->autoSaveAll();
    if (PanorelController *current = existingController(m_activeSpaceID))
        current->setIsInteractive(false);
    // Set before controller() runs below, because a controller built there takes its interactive
    // state from this ID. Listeners of activeSpaceIDChanged() run before that too, so for a
    // workspace shown for the first time existingController() may still give them null.
    m_activeSpaceID = space;
    emit activeSpaceIDChanged();
    controller(space).setIsInteractive(true);
    QList<QUuid> resident = m_residentSpaceIDs;
    // The workspace chosen last goes to the end: choosing A turns [A, B, C] into [B, C, A].
    resident.removeAll(space);
    resident << space;
    setResident(resident);
    syncSidebarSelection();
}

// Leaves m_activeSpaceID as it is, so dropping the active workspace means that the next open would
// build a new controller for it. Select another workspace first if that is not wanted.
void TabManager::dropSpace(const QUuid &space)
{
    QList<QUuid> resident = m_residentSpaceIDs;
    resident.removeAll(space);
    setResident(resident);
    const auto found = m_controllers.find(space);
    if (found == m_controllers.end())
        return;
    // Kept alive until the function returns, so that its tab IDs can still be read, while look-ups
    // through the map no longer find it.
    std::unique_ptr<PanorelController> removed = std::move(found->second);
    m_controllers.erase(found);
    for (const TabID &id : removed->allTabIds())
        m_workspaceState->removeContext(id, true);
}

void TabManager::setChromeColors(const Panorel::PanorelConfiguration::Appearance::ChromeColors &colors)
{
    // Remembered for controllers built later, which get it from makeConfiguration(). Those that
    // exist are given a copy of their own configuration with just the colors changed.
    m_chromeColors = colors;
    for (const auto &[space, controller] : m_controllers) {
        Panorel::PanorelConfiguration configuration = controller->configuration();
        configuration.appearance.chromeColors = colors;
        controller->setConfiguration(configuration);
    }
}

void TabManager::pushHistoryURL(const TabID &tab, const QUrl &url)
{
    // The tab may be in a workspace that is not active, so the controllers are asked in turn; an
    // ID none of them holds changes nothing.
    for (const auto &[space, controller] : m_controllers) {
        if (controller->contains(tab)) {
            controller->pushHistoryURL(tab, url);
            return;
        }
    }
}

void TabManager::closeTab(const TabID &tab)
{
    for (const auto &[space, controller] : m_controllers) {
        if (controller->contains(tab)) {
            controller->closeTab(tab);
            // Returns at once, so the loop does not go on over a map that callbacks of the close
            // may have changed.
            return;
        }
    }
}

void TabManager::updateTab(const TabID &tab, const QUrl &url)
{
    for (const auto &[space, controller] : m_controllers) {
        if (!controller->contains(tab))
            continue;
        // Read before the update overwrites it: an open is recorded below when the address really
        // changes, not when the same one is set again.
        const std::optional<QUrl> previous = controller->url(tab);
        PanorelController::TabUpdate update;
        update.title = title(url);
        update.icon = std::optional<QString>(iconForURL(url));
        update.url = std::optional<QUrl>(url);
        controller->updateTab(tab, update);
        if (isActive(controller.get()))
            syncSidebarSelection();
        if (!previous || *previous != url)
            recordOpen(url, *controller);
        return;
    }
}

// --- Look-ups ------------------------------------------------------------------------------

std::optional<QString> TabManager::focusedTabTitle() const
{
    PanorelController *active = existingController(m_activeSpaceID);
    if (!active)
        return std::nullopt;
    const std::optional<Tab> tab = active->focusedTab();
    if (!tab)
        return tr("New Tab");
    if (tab->url && tab->url->isLocalFile() && !tab->hasCustomTitle) {
        // The dereference relies on title() giving none for the draft address alone, and on that
        // address not being a local file.
        const QString name = *title(*tab->url);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // Cuts the last suffix, but not a name whose only dot comes first: “notes.md” gives
        // “notes”, “a.tar.gz” gives “a.tar”, and “.gitignore” stays whole.
        return dot > 0 ? name.left(dot) : name;
    }
    return tab->title;
}

std::optional<TabID> TabManager::activeFocusedTabID() const
{
    PanorelController *active = existingController(m_activeSpaceID);
    return active ? active->focusedTabID() : std::nullopt;
}

std::optional<QUrl> TabManager::activeFocusedTabURL() const
{
    PanorelController *active = existingController(m_activeSpaceID);
    if (!active)
        return std::nullopt;
    const std::optional<Tab> tab = active->focusedTab();
    return tab ? tab->url : std::nullopt;
}

bool TabManager::isActiveTab(const TabID &tab) const
{
    // An empty optional equals no tab ID, so the answer is false when nothing is focused.
    return activeFocusedTabID() == tab;
}

std::optional<QString> TabManager::title(const QUrl &url)
{
    if (url == emptyTabURL())
        return tr("New Tab");
    // A draft has no file name to offer, so the choice is left to the caller: createFileTab() puts
    // in “Untitled”.
    if (url == draftTabURL())
        return std::nullopt;
    // The last path component, also of a folder's address, whose path ends in "/".
    return Zorvel::PathUtils::lastPathComponent(url.path()).toString();
}

QString TabManager::iconForURL(const QUrl &url)
{
    if (isInternalAddress(url))
        return QStringLiteral("doc");
    // Read from the URL's path, since toLocalFile() is empty for an address that is not local.
    // Lower case makes “Config.JSON” match “json” below.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (EditorFileType::markdownExtensions().contains(extension))
        return QStringLiteral("doc.richtext");
    if (extension == QLatin1String("yml") || extension == QLatin1String("yaml") || extension == QLatin1String("json"))
        return QStringLiteral("gearshape");
    return QStringLiteral("doc.text");
}

// --- Sidebar -----------------------------------------------------------------------------------

void TabManager::syncSidebarSelection()
{
    // Sent on every call, even when the sidebar selection turns out to be right already.
    emit focusedTabChanged();
    const PanorelController *active = existingController(m_activeSpaceID);
    const std::optional<Tab> tab = active ? active->focusedTab() : std::nullopt;
    if (!tab || !tab->url || isInternalAddress(*tab->url)) {
        m_workspaceState->setSidebarSelection({});
        return;
    }
    const QUrl url = *tab->url;
    // A selection that contains the file among others is left alone, so selecting several items
    // does not shrink to one, and nothing is revealed.
    if (m_workspaceState->sidebarSelection().contains(url))
        return;
    m_workspaceState->setSidebarSelection({url});
    const QPointer<TabManager> self(this);
    // Revealing waits for the next turn of the event loop, after the code that changed the tab has
    // finished. The workspaces are looked up again then, as they may be missing.
    QTimer::singleShot(0, this, [self, url] {
        if (self && self->m_workspaceState->workspaces())
            self->m_workspaceState->workspaces()->reveal(url);
    });
}

// --- Files from the system ----------------------------------------------------------------------

namespace {

// The tabs of a controller by the address they show, as written and (for files) in
// canonical form, the first tab for each; kept up to date as tabs are made.
class TabsByAddress {
public:
    explicit TabsByAddress(const QList<Tab> &tabs)
    {
        for (const Tab &tab : tabs) {
            if (tab.url)
                add(tab.id, *tab.url);
        }
    }

    void add(const TabID &id, const QUrl &url)
    {
        if (!m_exact.contains(url))
            m_exact.insert(url, {id, url});
        // The entry keeps the address as the tab has it, not the canonical one, so that find()
        // returns the spelling that recordOpen() is to note.
        if (url.isLocalFile()) {
            const QUrl canonical = Zorvel::PathUtils::canonicalize(url);
            if (!m_canonical.contains(canonical))
                m_canonical.insert(canonical, {id, url});
        }
    }

    // The tab showing the file: one showing it as written, else one showing the same file.
    std::optional<std::pair<TabID, QUrl>> find(const QUrl &url) const
    {
        // When two tabs hold different spellings of one file, this picks the tab with the spelling
        // asked for; the canonical table knows just the first of the two.
        if (const auto exact = m_exact.constFind(url); exact != m_exact.cend())
            return *exact;
        if (!url.isLocalFile())
            return std::nullopt;
        if (const auto same = m_canonical.constFind(Zorvel::PathUtils::canonicalize(url)); same != m_canonical.cend())
            return *same;
        return std::nullopt;
    }

private:
    QHash<QUrl, std::pair<TabID, QUrl>> m_exact;
    QHash<QUrl, std::pair<TabID, QUrl>> m_canonical;
};

// Where a tab is in its pane; none when it is not there.
std::optional<qsizetype> indexIn(const PanorelController &controller, const PaneID &pane, const TabID &tab)
{
    const QList<Tab> tabs = controller.tabs(pane);
    for (qsizetype index = 0; index < tabs.size(); ++index) {
        if (tabs.at(index).id == tab)
            return index;
    }
    return std::nullopt;
}

} // namespace

void TabManager::openExternalFile(const QUrl &url)
{
    openExternalFiles({url});
}

void TabManager::openExternalFiles(const QList<QUrl> &given)
{
    // A file that is not there is told at once, before the others open, and gets no tab.
    QList<QUrl> urls;
    QList<QUrl> missing;
    // Both lists keep the given order, so the front file is the last one that exists: of a, b and
    // c with c missing, b is shown.
    for (const QUrl &url : given)
        (isNotFound(url) ? missing : urls) << url;
    if (!missing.isEmpty())
        tellNotFound(m_workspaceState->toasts(), missing);
    if (urls.isEmpty())
        return;
    PanorelController &active = controller(m_activeSpaceID);
    // A snapshot of the tabs, so each tab made below must be added by hand. That is how a file
    // given twice ends up with one tab.
    TabsByAddress shown(active.allTabs());
    const QUrl &front = urls.last();
    const std::optional<PaneID> pane = active.focusedPaneId();
    // Read before anything opens, because the placing below needs the tab the pane showed then,
    // not the one it shows afterwards.
    const std::optional<Tab> selected = pane ? active.selectedTab(*pane) : std::nullopt;

    // The last file is shown: in its tab, else in place of an unpinned empty tab the focused
    // pane shows, else in a new tab after the one shown there.
    bool reused = false;
    std::optional<TabID> frontTab;
    if (const auto showing = shown.find(front)) {
        active.selectTab(showing->first);
        recordOpen(showing->second, active);
    } else {
        // navigate() stands last in the chain, so it runs just when the tab may be replaced. If it
        // returns false, the file gets a new tab instead.
        reused = selected && !selected->isPinned && selected->url == emptyTabURL() && active.navigate(selected->id, front);
        if (reused) {
            recordOpen(front, active);
            frontTab = selected->id;
        } else {
            frontTab = createFileTab(active, front);
        }
        if (frontTab)
            shown.add(*frontTab, front);
    }
    if (urls.size() == 1 || !pane)
        return;

    // The others go where new tabs went before it, ahead of it: after the tab the pane
    // showed, or where its empty tab was.
    std::optional<qsizetype> next;
    // Say x, y and z arrive and z is the front file. In a pane [A, B] showing A, z opens after A,
    // `next` becomes 1, and x and y go to 1 and 2, which gives [A, x, y, z, B]. In [A, empty, B]
    // showing the empty tab, z takes that tab at 1, `next` is 1, and the result is the same.
    if (selected && !reused) {
        // The assignment inside the condition is meant: if the tab is not in the pane, `next`
        // stays empty and no position is passed on.
        if ((next = indexIn(active, *pane, selected->id)))
            ++*next;
    } else if (frontTab) {
        next = indexIn(active, *pane, *frontTab);
    }
    for (qsizetype i = 0; i + 1 < urls.size(); ++i) {
        const QUrl &url = urls.at(i);
        // The file has a tab already, from before or from earlier in this list. It is recorded as
        // opened but not moved, and `next` stays where it is.
        if (const auto showing = shown.find(url)) {
            recordOpen(showing->second, active);
            continue;
        }
        // Made without being selected, so the front file stays in view. Moving `next` on after
        // each new tab keeps the given order; a tab that could not be made leaves no gap.
        if (const std::optional<TabID> id = createFileTab(active, url, pane, next, false)) {
            shown.add(*id, url);
            if (next)
                ++*next;
        }
    }
    // The file in front is the one opened last.
    if (const auto showing = shown.find(front))
        recordOpen(showing->second, active);
}

void TabManager::revealWindow()
{
    emit revealRequested();
}

// --- File moves and deletions ----------------------------------------------------------------------

void TabManager::applyFileMove(const Zorvel::FileMoveEvent &event)
{
    const Panorel::ResourceScope scope = event.isDir() ? Panorel::ResourceScope::subtree(event.oldPath)
                                                       : Panorel::ResourceScope::exact(event.oldPath);
    for (const auto &[space, controller] : m_controllers) {
        // The tabs that show the moved file, or something in the moved folder, as they were.
        QList<Tab> moving;
        // Collected before the engine rewrites the addresses, since afterwards they would no
        // longer match the old path.
        for (const Tab &tab : controller->allTabs()) {
            if (tab.url && scope.rewriting(*tab.url, event.newPath))
                moving << tab;
        }
        controller->handleTabResourceMoved(scope, event.newPath, [](const QUrl &url) { return title(url); });
        // The engine follows addresses written exactly as the moved path; a tab at one of the
        // file's headings (an address with a fragment) follows too, to the same heading. Each
        // shows its new name and icon.
        for (const Tab &before : moving) {
            // Only tabs with such a rewriting were collected, so there is a value to dereference.
            QUrl address = *scope.rewriting(*before.url, event.newPath);
            if (before.url->hasFragment())
                address.setFragment(before.url->fragment(QUrl::FullyEncoded), QUrl::StrictMode);
            PanorelController::TabUpdate update;
            // Set just for tabs the engine has not already brought to this address; the others get
            // a new title and icon alone.
            if (controller->url(before.id) != address)
                update.url = std::optional<QUrl>(address);
            if (!before.hasCustomTitle)
                update.title = title(address);
            update.icon = std::optional<QString>(iconForURL(address));
            controller->updateTab(before.id, update);
        }
    }
}

void TabManager::applyFileDelete(const Zorvel::FileDeleteEvent &event)
{
    // Null, because no document's wait has ended yet: each one still waiting keeps its tab in this
    // first pass.
    closeTabsOfDeletedFile(event.isDir() ? Panorel::ResourceScope::subtree(event.path)
                                         : Panorel::ResourceScope::exact(event.path),
                           nullptr);
}

void TabManager::closeTabsOfDeletedFile(const Panorel::ResourceScope &scope, const DocumentManager *stayedAway)
{
    // Documents still waiting for their file: their tabs are decided once the wait ends.
    QSet<DocumentManager *> awaited;
    for (const auto &[space, controller] : m_controllers) {
        // A tab never closes over text its file lacks, nor over a file that is there
        // again (its document saved it since): its document tells the user instead.
        const auto keeps = [this, stayedAway, &awaited, shown = controller.get()](const TabID &id) {
            const auto manager = m_workspaceState->documentManager(id);
            if (manager && manager->hasUnsavedChanges())
                return true;
            const std::optional<QUrl> url = shown->url(id);
            if (url && url->isLocalFile() && QFileInfo::exists(url->toLocalFile()))
                return true;
            // The document whose wait just ended is let through whatever it reports, or its tab
            // would be kept and waited for once more. The two tests above still apply to it, so
            // unsaved text or a file that has come back keeps the tab.
            if (!manager || manager.get() == stayedAway || !manager->isAwaitingFile())
                return false;
            // A set, so a document met more than once is connected once below.
            awaited.insert(manager.get());
            return true;
        };
        controller->handleTabResourceDeleted(scope, keeps);
    }
    for (DocumentManager *waiting : std::as_const(awaited)) {
        // The end of the wait runs the whole pass again with the same scope, so edits made
        // meanwhile are taken into account. The connection ends after one signal, or with the
        // manager, and `waiting` is merely compared by address in that later pass.
        connect(waiting, &DocumentManager::fileStayedAway, this,
                [this, scope, waiting] { closeTabsOfDeletedFile(scope, waiting); }, Qt::SingleShotConnection);
    }
}

} // namespace Tessaryn
