/*
 * Runs the workspace list adapter against a workspace store, list and file watcher over temporary
 * files, checking that its answers follow the active workspace and stay within that workspace's
 * roots. Each test builds its own ListFixture and creates the adapter on the fixture's list. The
 * tests do not delete the adapter themselves; the last one hands it to a WorkspaceState, destroys
 * the list and expects the state to be left without workspaces.
 */
#include "SidebarTests.h"

#include "Core/Settings/AppSettings.h"
#include "Core/Workspace/WorkspaceState.h"
#include "UI/Workspace/WorkspaceListAdapter.h"

#include "Platform/UserDefaults.h"

#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/WorkspaceStore.h"
#include "ZorvelWorkspaceViews/WorkspaceList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaryn;

namespace {

// Two workspaces over a temporary folder: "one" with the root "a", "two" with the
// roots "b" and "c"; "outside" lies under no root.
struct ListFixture {
    // Members are destroyed in reverse order: the list goes before the store and the watcher it
    // was built on, and the temporary folder goes last.
    QTemporaryDir top;
    std::shared_ptr<Zorvel::DatabaseWriter> db = Zorvel::DatabaseWriter::openInMemory();
    Zorvel::BookmarkStore bookmarks{db, nullptr};
    Zorvel::FileWatcher watcher;
    std::unique_ptr<Zorvel::WorkspaceStore> store;
    std::unique_ptr<Zorvel::WorkspaceList> list;
    // Read back from the store, which makes its first space by itself; the ID of two is chosen
    // here and passed to addSpace().
    QUuid one;
    QUuid two = QUuid::createUuid();

    ListFixture()
    {
        // Written before the store is built, so that the root folders exist by the time url()
        // resolves them.
        for (const char *file : {"a/x.md", "a/sub/y.md", "b/z.md", "c/w.md", "outside/o.md"}) {
            const QString path = top.filePath(QString::fromLatin1(file));
            QDir().mkpath(QFileInfo(path).path());
            // Opening for writing is enough to create an empty file; the temporary QFile closes it
            // at the end of the statement.
            QFile(path).open(QIODevice::WriteOnly);
        }
        Zorvel::DatabaseMigrator migrator;
        Zorvel::ZorvelDatabase::registerMigrations(migrator);
        // The schema has to be in place before the WorkspaceStore below works on the database.
        migrator.migrate(*db);
        store = std::make_unique<Zorvel::WorkspaceStore>(db, &bookmarks, QList<QUrl>{url("a")});
        one = store->spaces().front().id;
        store->addSpace(two, QStringLiteral("Two"), Zorvel::Space::defaultIcon(), {url("b"), url("c")});
        list = std::make_unique<Zorvel::WorkspaceList>(*store, one, Zorvel::WorkspaceList::ConfigureTree(),
                                                       Zorvel::WorkspaceServices{&watcher, nullptr, db, &bookmarks});
    }
    ~ListFixture()
    {
        // A test may have torn down and released the list already, as goesWithItsList() does.
        // Otherwise the teardown runs here, while the store and the watcher still exist.
        if (list)
            list->teardownAll();
    }

    // Roots, selections and expected addresses in the tests come through here, so they are spelled
    // alike when they are compared.
    QString path(const QString &relative) const { return Zorvel::PathUtils::canonicalPath(top.filePath(relative)); }
    QUrl url(const QString &relative) const { return QUrl::fromLocalFile(path(relative)); }
};

} // namespace

void WorkspaceListAdapterTests::answersForTheActiveWorkspace()
{
    ListFixture f;
    auto *adapter = new WorkspaceListAdapter(*f.list);
    QCOMPARE(adapter->activeID(), f.one);
    QCOMPARE(adapter->activeRootURLs(), QList<QUrl>{f.url("a")});

    // The adapter was made while one was active, so the answers below have to follow the list's
    // selection and not a value kept from construction.
    f.list->select(f.two);
    QCOMPARE(adapter->activeID(), f.two);
    QCOMPARE(adapter->activeRootURLs(), (QList<QUrl>{f.url("b"), f.url("c")}));
    QVERIFY(adapter->reveal(f.url("c/w.md")));
    QVERIFY(!adapter->reveal(f.url("a/x.md")));   // a root of the other workspace
}

void WorkspaceListAdapterTests::selectionKeepsFilesUnderTheRoots_data()
{
    QTest::addColumn<QStringList>("selected");   // relative paths, or whole addresses with "://"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("files and a folder") << QStringList{"a/x.md", "a/sub", "a/sub/y.md"}
                                        << QStringList{"a/x.md", "a/sub", "a/sub/y.md"};
    // Workspace one is active and has only the root a, so b/z.md is dropped just like the file
    // that lies under no root at all.
    QTest::newRow("outside skipped") << QStringList{"a/x.md", "outside/o.md", "b/z.md"} << QStringList{"a/x.md"};
    QTest::newRow("other addresses skipped") << QStringList{"https://example.com/x.md", "tessaryn://draft/1"}
                                             << QStringList{};
    // An empty request is a request too: it has to clear the selection the test makes beforehand.
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void WorkspaceListAdapterTests::selectionKeepsFilesUnderTheRoots()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, expected);
    ListFixture f;
    auto *adapter = new WorkspaceListAdapter(*f.list);
    QSet<QUrl> urls;
    for (const QString &entry : selected)
        urls.insert(entry.contains(QLatin1String("://")) ? QUrl(entry) : f.url(entry));
    // A first selection shows that the second call replaces it. If that call were ignored or
    // merged, a/sub/y.md would be left over in the rows that expect an empty result.
    adapter->selectFileURLs({f.url("a/sub/y.md")});
    adapter->selectFileURLs(urls);

    QSet<QUrl> wanted;
    for (const QString &entry : expected)
        wanted.insert(f.url(entry));
    QCOMPARE(adapter->selectedFileURLs(), wanted);
}

void WorkspaceListAdapterTests::revealAndRenameGoThroughTheTree()
{
    ListFixture f;
    auto *adapter = new WorkspaceListAdapter(*f.list);
    QVERIFY(adapter->reveal(f.url("a/sub/y.md")));
    // A successful reveal also makes the file the whole selection.
    QCOMPARE(adapter->selectedFileURLs(), QSet<QUrl>{f.url("a/sub/y.md")});
    QVERIFY(!adapter->reveal(f.url("outside/o.md")));
    // The path ends in a/x.md like a file of the root, but the address is not a local one, so it
    // is refused.
    QVERIFY(!adapter->reveal(QUrl(QStringLiteral("https://example.com/a/x.md"))));

    // A rename answers with the new address; for a file outside the roots it answers with nothing
    // and leaves the disk as it was.
    QCOMPARE(adapter->rename(f.url("a/x.md"), QStringLiteral("renamed.md")), std::optional(f.url("a/renamed.md")));
    QVERIFY(QFile::exists(f.path("a/renamed.md")) && !QFile::exists(f.path("a/x.md")));
    QCOMPARE(adapter->rename(f.url("outside/o.md"), QStringLiteral("p.md")), std::nullopt);
    QVERIFY(QFile::exists(f.path("outside/o.md")));
}

void WorkspaceListAdapterTests::goesWithItsList()
{
    ListFixture f;
    WorkspaceState::Dependencies dependencies;
    dependencies.subscribeToFileIndex = false;
    Platform::UserDefaults defaults(f.top.filePath(QStringLiteral("defaults.json")));
    // Declared before the state, which gets a pointer to it and is destroyed first.
    AppSettings settings(defaults);
    dependencies.settings = &settings;
    WorkspaceState state(dependencies);
    state.setWorkspaces(new WorkspaceListAdapter(*f.list));
    state.setSidebarSelection({f.url("a/x.md")});
    QCOMPARE(state.sidebarSelection(), QSet<QUrl>{f.url("a/x.md")});

    f.list->teardownAll();
    // Destroying the list is what has to clear the state's workspaces. The fixture's destructor
    // then finds no list and skips its own teardown.
    f.list.reset();
    QCOMPARE(state.workspaces(), nullptr);
    // Without workspaces the selection reads as empty, although a/x.md was selected a moment ago.
    QVERIFY(state.sidebarSelection().isEmpty());
}
