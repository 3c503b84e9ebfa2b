/*
 * Exercises the workspace store against a database from the fixtures and real folders in a
 * temporary directory. Each test builds its own harness, so no rows or folders pass between tests.
 * Within a test, asking the harness for a store again opens a second one on the same database,
 * which stands for the next start of the application. The checks compare the workspaces in memory,
 * the rows read back by SQL, and the events sent through changes().
 */
#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// Builds the form in which the store is expected to keep a root: canonical path plus a trailing
// slash. QUrl compares the slash too, so "/x/a" and "/x/a/" would count as different URLs.
QUrl folderURL(const QString &path)
{
    return QUrl::fromLocalFile(Fixtures::canonical(path) + "/");
}

struct StoreHarness {
    // Declaration order matters: root reads folder, and bookmarks needs both db and root.
    // Destruction runs backwards, so the temporary folder goes last.
    QTemporaryDir folder;
    QString root = Fixtures::canonical(folder.path());
    std::shared_ptr<DatabaseWriter> db = Fixtures::workspaceDatabase();
    BookmarkStore bookmarks{db, Fixtures::treeLocator(root)};

    // Opens another store on the same database and bookmarks. The store is handed a raw pointer to
    // the harness's bookmarks, so it must be destroyed before the harness; tests declare the
    // harness first for that reason.
    std::unique_ptr<WorkspaceStore> store(const QList<QUrl> &fallback = {})
    {
        return std::make_unique<WorkspaceStore>(db, &bookmarks, fallback);
    }
    // Sorted by workspace id, not by workspace position, so an index into the result equals a
    // root's position only while a single workspace has roots.
    QStringList storedRoots()
    {
        return Fixtures::column(*db, "SELECT url FROM zorvel_roots ORDER BY space_id, position");
    }
};

} // namespace

void WorkspaceStoreTests::firstRunCreatesOneWorkspaceOnce()
{
    StoreHarness h;
    const QString a = Fixtures::makeFolder(h.root + "/a");
    auto store = h.store({QUrl::fromLocalFile(a)});
    QCOMPARE(store->spaces().size(), 1);
    const Space first = store->spaces().front();
    QCOMPARE(first.name, QStringLiteral("Workspace"));
    QCOMPARE(first.icon, QStringLiteral("circlebadge.fill"));
    QCOMPARE(first.roots.size(), 1);
    QCOMPARE(first.roots.front().url, folderURL(a));
    QVERIFY(first.roots.front().bookmarkID);
    QCOMPARE(Fixtures::column(*h.db, "SELECT id || ' ' || position FROM zorvel_spaces"),
             QStringList{UUIDText::format(first.id) + " 0"});

    // A different fallback folder is passed on purpose: with a workspace already stored, the
    // fallback must be ignored and no second row written.
    auto again = h.store({QUrl::fromLocalFile(h.root)});
    QCOMPARE(again->spaces(), store->spaces());
    QCOMPARE(Fixtures::count(*h.db, "SELECT count(*) FROM zorvel_spaces"), 1);
}

void WorkspaceStoreTests::mutationsWriteBeforeTheyBroadcast()
{
    StoreHarness h;
    auto store = h.store();
    QStringList seen;
    // The observer counts rows at the moment of the event. Had addSpace broadcast before writing,
    // the database count in the first entry would be 1 and not 2.
    store->changes().add([&](const SpaceChange &change) {
        const auto spaces = Fixtures::count(*h.db, "SELECT count(*) FROM zorvel_spaces");
        const auto roots = Fixtures::count(*h.db, "SELECT count(*) FROM zorvel_roots");
        seen << QStringLiteral("%1 spaces=%2/%3 roots=%4")
                    .arg(int(change.kind)).arg(store->spaces().size()).arg(spaces).arg(roots);
    });
    const QUuid id = QUuid::createUuid();
    const QString a = Fixtures::makeFolder(h.root + "/a");
    store->addSpace(id, "Second", "🌲", {QUrl::fromLocalFile(a)});
    store->addRootToSpace(QUrl::fromLocalFile(Fixtures::makeFolder(h.root + "/b")), id);
    store->removeRootFromSpace(QUrl::fromLocalFile(a), id);
    store->removeSpace(id);
    // The leading number is the change kind: 0 for the added workspace, 2 for both root changes, 1
    // for the removal. The last entry shows 1/1 because the rootless first-run workspace remains,
    // and the removed workspace's root row is already gone.
    QCOMPARE(seen, QStringList({"0 spaces=2/2 roots=1", "2 spaces=2/2 roots=2", "2 spaces=2/2 roots=1",
                                "1 spaces=1/1 roots=0"}));
}

void WorkspaceStoreTests::removeKeepsTheLastWorkspaceAndLeavesPositionGaps()
{
    StoreHarness h;
    auto store = h.store();
    int events = 0;
    store->changes().add([&](const SpaceChange &) { ++events; });
    const QUuid only = store->spaces().front().id;
    // Removing the only workspace must do nothing and stay silent, so there is always one left to
    // show.
    store->removeSpace(only);
    QCOMPARE(store->spaces().size(), 1);
    QCOMPARE(events, 0);

    const QUuid second = QUuid::createUuid();
    const QUuid third = QUuid::createUuid();
    store->addSpace(second, "2", "a", {});
    store->addSpace(third, "3", "b", {});
    store->removeSpace(second);
    // The three workspaces had positions 0, 1 and 2. Removing the middle one leaves 0 and 2, as
    // the rest are not renumbered.
    QCOMPARE(Fixtures::column(*h.db, "SELECT position FROM zorvel_spaces ORDER BY position"),
             QStringList({"0", "2"}));
    auto reloaded = h.store();
    QCOMPARE(reloaded->spaces().size(), 2);
    // Stored position 2 becomes list index 1: positions give an order and must not be used as
    // indexes.
    QCOMPARE(reloaded->spaces().at(1).id, third);
}

void WorkspaceStoreTests::reorderPutsOmittedWorkspacesLast()
{
    StoreHarness h;
    auto store = h.store();
    const QUuid a = store->spaces().front().id;
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    store->addSpace(b, "b", "i", {});
    store->addSpace(c, "c", "i", {});
    QList<QUuid> broadcast;
    store->changes().add([&](const SpaceChange &change) { broadcast = change.ids; });
    store->reorderSpaces({c, b});
    // The event repeats the ids as they were passed, without the omitted one, while the store
    // itself ends up with c, b, a. A listener cannot take the event for the full order.
    QCOMPARE(broadcast, QList<QUuid>({c, b}));
    QCOMPARE(store->spaces().at(0).id, c);
    QCOMPARE(store->spaces().at(1).id, b);
    QCOMPARE(store->spaces().at(2).id, a);
    QCOMPARE(h.store()->spaces(), store->spaces());
}

void WorkspaceStoreTests::sameFolderThroughASymlinkIsOneRoot()
{
    StoreHarness h;
    auto store = h.store();
    const QUuid id = store->spaces().front().id;
    const QString real = Fixtures::makeFolder(h.root + "/real");
    QVERIFY(QFile::link(real, h.root + "/link"));
    int events = 0;
    store->changes().add([&](const SpaceChange &) { ++events; });
    store->addRootToSpace(QUrl::fromLocalFile(real), id);
    // The link resolves to the folder just added, so this call changes nothing and the event count
    // stays at 1.
    store->addRootToSpace(QUrl::fromLocalFile(h.root + "/link"), id);
    QCOMPARE(store->spaces().front().roots.size(), 1);
    QCOMPARE(events, 1);
    // A reloaded root compares equal to the same folder added again.
    auto reloaded = h.store();
    reloaded->addRootToSpace(QUrl::fromLocalFile(real + "/"), id);
    QCOMPARE(reloaded->spaces().front().roots.size(), 1);
}

void WorkspaceStoreTests::removingANonRootStillRewritesAndBroadcasts()
{
    StoreHarness h;
    const QString a = Fixtures::makeFolder(h.root + "/a");
    auto store = h.store({QUrl::fromLocalFile(a)});
    QList<RootRef> roots;
    store->changes().add([&](const SpaceChange &change) { roots = change.roots; });
    // The list captured above starts empty, so finding one root in it proves that an event came,
    // and that it carried the whole remaining root list.
    store->removeRootFromSpace(QUrl::fromLocalFile(h.root + "/elsewhere"), store->spaces().front().id);
    QCOMPARE(roots, store->spaces().front().roots);
    QCOMPARE(roots.size(), 1);
}

void WorkspaceStoreTests::unknownWorkspaceIsIgnored()
{
    StoreHarness h;
    auto store = h.store();
    // A second workspace is needed here: with only one, removeSpace would do nothing anyway
    // because the last workspace is kept, and the unknown id would go untested.
    store->addSpace(QUuid::createUuid(), "other", "i", {});
    const QList<Space> before = store->spaces();
    QSignalSpy changed(store.get(), &WorkspaceStore::spacesChanged);
    int events = 0;
    store->changes().add([&](const SpaceChange &) { ++events; });
    const QUuid unknown = QUuid::createUuid();
    store->renameSpace(unknown, "x");
    store->setIcon(unknown, "x");
    store->addRootToSpace(QUrl::fromLocalFile(h.root), unknown);
    store->removeRootFromSpace(QUrl::fromLocalFile(h.root), unknown);
    store->removeSpace(unknown);
    QCOMPARE(store->spaces(), before);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(events, 0);
    // No root row may be left behind under an id that has no workspace.
    QCOMPARE(h.storedRoots(), QStringList());
}

void WorkspaceStoreTests::renameAndIconSendNoEvent()
{
    StoreHarness h;
    auto store = h.store();
    const QUuid id = store->spaces().front().id;
    int events = 0;
    store->changes().add([&](const SpaceChange &) { ++events; });
    // The store has two channels: the spacesChanged signal and the changes() events. A new name or
    // icon uses only the signal, so three calls give two signals and no event.
    QSignalSpy changed(store.get(), &WorkspaceStore::spacesChanged);
    store->renameSpace(id, "Notes");
    store->setIcon(id, "📓");
    store->setIcon(id, "📓"); // equal value: no notification
    QCOMPARE(events, 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(Fixtures::column(*h.db, "SELECT name || ' ' || icon FROM zorvel_spaces"), QStringList{"Notes 📓"});
}

void WorkspaceStoreTests::movedRootIsFollowedAtTheNextStart()
{
    StoreHarness h;
    const QString moving = Fixtures::makeFolder(h.root + "/moving");
    const QString doomed = Fixtures::makeFolder(h.root + "/doomed");
    // The returned store is a temporary and is destroyed at the end of this statement. Its rows
    // and bookmarks stay in the harness, and the folders are changed only afterwards.
    h.store({QUrl::fromLocalFile(moving), QUrl::fromLocalFile(doomed)});
    QVERIFY(QDir(h.root).rename("moving", "moved"));
    QVERIFY(QDir(doomed).removeRecursively());

    auto store = h.store();
    const QList<RootRef> roots = store->spaces().front().roots;
    QCOMPARE(roots.size(), 2);
    QCOMPARE(roots.at(0).url, folderURL(h.root + "/moved"));
    QCOMPARE(roots.at(1).url, folderURL(doomed)); // deleted for good: keeps its old URL
    // The new location is also written back to the row, fully encoded and with the trailing slash,
    // not just corrected in memory.
    QCOMPARE(h.storedRoots().value(0), QUrl::fromLocalFile(h.root + "/moved/").toString(QUrl::FullyEncoded));
}

void WorkspaceStoreTests::rootsThatLandOnOneFolderAreMerged()
{
    StoreHarness h;
    const QString a = Fixtures::makeFolder(h.root + "/a");
    const QString b = Fixtures::makeFolder(h.root + "/b");
    h.store({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // Another program replaces b by a: a's bookmark now leads onto b's place.
    QVERIFY(QDir(b).removeRecursively());
    QVERIFY(QDir(h.root).rename("a", "b"));

    auto store = h.store();
    // Both stored roots now lead to the same folder, so two entries become one, in memory and in
    // the table.
    QCOMPARE(store->spaces().front().roots.size(), 1);
    QCOMPARE(store->spaces().front().roots.front().url, folderURL(b));
    QCOMPARE(h.storedRoots().size(), 1); // the rewrite went through
}

void WorkspaceStoreTests::addSpaceDropsRepeatedFolders()
{
    StoreHarness h;
    auto store = h.store();
    const QString a = Fixtures::makeFolder(h.root + "/a");
    const QUuid id = QUuid::createUuid();
    // The two URLs differ only in the trailing slash and must count as one folder.
    store->addSpace(id, "twice", "i", {QUrl::fromLocalFile(a), QUrl::fromLocalFile(a + "/")});
    QCOMPARE(store->space(id)->roots.size(), 1);
    auto reloaded = h.store();
    QCOMPARE(reloaded->space(id)->roots.size(), 1); // stored, not lost at the next start
}

void WorkspaceStoreTests::unreadableWorkspacesAreNotTakenForAFirstRun()
{
    StoreHarness h;
    h.store();
    // Only the roots table is dropped: reading the workspaces then fails although the workspace
    // row is still there.
    h.db->write([](DatabaseConnection &db) { db.executeScript("DROP TABLE zorvel_roots"); });
    Fixtures::LogCapture log("org.tessaryn.Tessaryn.database");
    auto store = h.store();
    QCOMPARE(store->spaces().size(), 1); // the store still offers a workspace
    // Still the single row of the first start: nothing was added on top of data that could not be
    // read.
    QCOMPARE(Fixtures::count(*h.db, "SELECT count(*) FROM zorvel_spaces"), 1);
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().front().startsWith("Could not read the workspaces: "));
}

void WorkspaceStoreTests::failedRemovalIsNotAnnounced()
{
    StoreHarness h;
    auto store = h.store();
    const QUuid id = QUuid::createUuid();
    store->addSpace(id, "kept", "i", {});
    // The trigger makes SQLite abort the delete, which stands in for a failing write.
    h.db->write([](DatabaseConnection &db) {
        db.executeScript("CREATE TRIGGER refuse BEFORE DELETE ON zorvel_spaces BEGIN SELECT RAISE(ABORT, 'no'); END");
    });
    int events = 0;
    store->changes().add([&](const SpaceChange &) { ++events; });
    store->removeSpace(id);
    QCOMPARE(events, 0);
    // As the row could not be deleted, the workspace must stay in memory too, or the two would
    // disagree until the next start.
    QVERIFY(store->space(id));
    QCOMPARE(store->spaces().size(), 2);
}
