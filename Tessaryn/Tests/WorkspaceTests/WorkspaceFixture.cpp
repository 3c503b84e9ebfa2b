/*
 * Builds a window over an in-memory database for tests. The constructor migrates the database,
 * stores two spaces and a window session, then creates the shared state and, last, the tab manager
 * that uses them. Tests add tabs through the active controller and look up a tab's document or
 * page by its ID.
 */
#include "WorkspaceFixture.h"

#include "Core/Models/TabAddress.h"

#include "ZorvelKitCore/UUIDText.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

namespace Tessaryn::Testing {

namespace {

QUuid addSpace(Zorvel::DatabaseWriter &db, int position)
{
    const QUuid space = QUuid::createUuid();
    db.write([&](Zorvel::DatabaseConnection &c) {
        Zorvel::SpaceRecord{Zorvel::UUIDText::format(space), "Space", "folder", position}.insert(c);
    });
    return space;
}

} // namespace

WorkspaceFixture::WorkspaceFixture()
{
    auto db = Zorvel::DatabaseWriter::openInMemory();
    Zorvel::DatabaseMigrator migrator;
    Zorvel::ZorvelDatabase::registerMigrations(migrator);
    Zorvel::LayoutSchema::registerMigrations(migrator);
    // The inserts below need the schema, so both sets of migrations are registered and run first.
    migrator.migrate(*db);
    spaceA = addSpace(*db, 0);
    spaceB = addSpace(*db, 1);
    sessions = std::make_shared<Zorvel::WindowSessionStore>(db);
    // The stored session, the fake workspace list and the manager all start on spaceA, so they
    // agree on the active space.
    sessions->upsert({window, std::nullopt, false, spaceA});
    workspaces.active = spaceA;

    WorkspaceState::Dependencies dependencies;
    // These pointers refer to the documents member, which is declared before state and manager and
    // so outlives them.
    dependencies.settings = &documents.settings;
    dependencies.documents.settings = &documents.settings;
    dependencies.documents.versions = &documents.versions;
    dependencies.documents.prompter = &documents.prompter;
    dependencies.documents.timings = documents.timings;
    dependencies.subscribeToFileIndex = false;
    state = std::make_shared<WorkspaceState>(dependencies);
    state->setWorkspaces(&workspaces);
    // The spell checker lives in the web engine's profile, which these tests do not start.
    state->plugins().setFactory(TabPluginCatalogue::Slot::spellChecking, {});

    TabManager::Dependencies tabDependencies;
    tabDependencies.registerBookmark = [this](const QUrl &url) { bookmarked << url; };
    tabDependencies.subscribeToFileIndex = false;
    manager = std::make_unique<TabManager>(state, spaceA, sessions, window, tabDependencies);
}

WorkspaceFixture::~WorkspaceFixture()
{
    // The registerBookmark callback appends to bookmarked, which is declared after manager and
    // would otherwise be destroyed before it.
    manager.reset();
}

Panorel::TabID WorkspaceFixture::addTab(const QUrl &url, bool pinned)
{
    Panorel::PanorelController::TabParameters parameters;
    parameters.title = url.fileName();
    parameters.url = url;
    parameters.isPinned = pinned;
    // The result is dereferenced unchecked, so the controller must accept the tab.
    return *active().createTab(parameters);
}

QList<QUrl> WorkspaceFixture::urls(const Panorel::PaneID &pane)
{
    QList<QUrl> list;
    for (const auto &tab : active().tabs(pane))
        list << tab.url.value_or(QUrl());
    return list;
}

FakePage &WorkspaceFixture::page(const Panorel::TabID &id)
{
    // The first lookup inserts an empty slot, then creates and attaches the page; later lookups
    // return that same page.
    auto &slot = pages[tabKey(id)];
    if (!slot) {
        slot = std::make_unique<FakePage>();
        slot->attach(*state->documentManager(id));
    }
    return *slot;
}

DocumentManager &WorkspaceFixture::document(const Panorel::TabID &id)
{
    // Called for its side effect: the document has its fake page attached before the caller gets
    // it.
    page(id);
    return *state->documentManager(id);
}

} // namespace Tessaryn::Testing
