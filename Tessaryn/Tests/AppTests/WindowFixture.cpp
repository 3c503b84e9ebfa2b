/*
 * Stands up a real MainWindow over an in-memory database, with fake pages in place of web views,
 * so tests can drive tabs, documents and the sidebar tree. The constructor builds the stores,
 * hands the window pointers to them through its environment, then adjusts its plugins. The
 * remaining methods look things up through the window's content on each call, while fake pages are
 * made on first use and kept per tab.
 */
#include "WindowFixture.h"

#include "App/Window/TabContainerView.h"
#include "Core/Models/TabAddress.h"

#include "ZorvelKit/ZorvelOutlineView.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelLayout/OwnedRestorationCoordinator.h"
#include "ZorvelLayout/RestorationClock.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QTest>

namespace Tessaryn::Testing {

WindowFixture::WindowFixture()
{
    db = Zorvel::DatabaseWriter::openInMemory();
    Zorvel::DatabaseMigrator migrator;
    Zorvel::ZorvelDatabase::registerMigrations(migrator);
    Zorvel::LayoutSchema::registerMigrations(migrator);
    // Both sets of migrations must be registered by now, and the stores below are given the
    // database only once its schema is in place.
    migrator.migrate(*db);
    bookmarks = std::make_unique<Zorvel::BookmarkStore>(db, nullptr);
    store = std::make_unique<Zorvel::WorkspaceStore>(db, bookmarks.get(), QList<QUrl>{QUrl::fromLocalFile(documents.m_dir.path())});
    recents = std::make_unique<Zorvel::RecentFilesManager>(nullptr, *store, db, bookmarks.get());
    coordinator = std::make_shared<Zorvel::OwnedRestorationCoordinator>(
        std::make_shared<Zorvel::WindowSessionStore>(db), [] { return false; }, Zorvel::RestorationClock::timers());

    // No spare editor web views: there is no web engine in these tests.
    documents.defaults.set(QStringLiteral("labs.webviewPrewarm"), false);
    // The environment carries raw pointers to members of this fixture, so those members have to
    // outlive the window.
    MainWindowEnvironment environment;
    environment.store = store.get();
    environment.recentFiles = recents.get();
    environment.fileOpenRouter = &router;
    environment.coordinator = coordinator;
    environment.settings = &documents.settings;
    environment.stateDependencies.documents.versions = &documents.versions;
    environment.stateDependencies.documents.prompter = &documents.prompter;
    environment.stateDependencies.documents.timings = documents.timings;
    environment.stateDependencies.subscribeToFileIndex = false;
    environment.tabDependencies.registerBookmark = [](const QUrl &) {};
    environment.tabDependencies.subscribeToFileIndex = false;
    environment.treeServices = {&watcher, nullptr, db, bookmarks.get()};
    window = std::make_unique<MainWindow>(environment);
    QObject::connect(&window->content(), &ContentView::windowRequested, [this] { ++openWindowRequests; });
    // No web engine here: the spell checker lives in its profile, and pages are fakes.
    window->content().workspaceState().plugins().setFactory(TabPluginCatalogue::Slot::spellChecking, {});
    window->content().workspaceState().plugins().setFactory(TabPluginCatalogue::Slot::webViewProvider, {});
    window->resize(1100, 700);
}

WindowFixture::~WindowFixture()
{
    // Destroys the window first, while the stores, router and documents it points to still exist,
    // whatever order the members are declared in.
    window.reset();
}

void WindowFixture::show()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

Panorel::PanorelController &WindowFixture::active() const
{
    return window->content().tabManager().controller(window->content().tabManager().activeSpaceID());
}

// A tab without a URL gives an empty QUrl instead of being skipped, so three tabs always give
// three entries, in tab order.
QList<QUrl> WindowFixture::urls(const Panorel::PaneID &pane) const
{
    QList<QUrl> list;
    for (const Panorel::Tab &tab : active().tabs(pane))
        list << tab.url.value_or(QUrl());
    return list;
}

QList<QUrl> WindowFixture::allURLs() const
{
    QList<QUrl> list;
    for (const Panorel::Tab &tab : active().allTabs())
        list << tab.url.value_or(QUrl());
    return list;
}

FakePage &WindowFixture::page(const Panorel::TabID &id)
{
    // A reference into the map, so filling it below stores the page and later calls for the same
    // tab return that one.
    auto &slot = pages[tabKey(id)];
    if (!slot) {
        slot = std::make_unique<FakePage>();
        slot->attach(*window->content().workspaceState().documentManager(id));
    }
    return *slot;
}

DocumentManager &WindowFixture::document(const Panorel::TabID &id)
{
    // Called for its side effect: the document has its fake page attached before a test touches
    // it.
    page(id);
    return *window->content().workspaceState().documentManager(id);
}

bool WindowFixture::selectInTree(const QUrl &url)
{
    Zorvel::WorkspaceTree *tree = window->content().workspaces().activeTree();
    auto *view = window->content().sidebarColumn()->findChild<Zorvel::ZorvelOutlineView *>();
    if (!tree || !view)
        return false;
    // The scan runs in the background: wait for the row.
    if (!QTest::qWaitFor([&] {
            // The order matters: the row ID is checked before it is dereferenced, and the node
            // must exist before the model is asked for its index.
            const auto row = tree->rowID(url);
            return row && tree->treeContext().engine().node(*row)
                && view->outlineModel()->indexFor(tree->treeContext().engine().node(*row)).isValid();
        }))
        return false;
    const auto row = *tree->rowID(url);
    const QModelIndex index = view->outlineModel()->indexFor(tree->treeContext().engine().node(row));
    // Replaces any earlier selection but leaves the view's current index as it was.
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

} // namespace Tessaryn::Testing
