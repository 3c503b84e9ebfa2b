/*
 * Checks the registry that ties paths to entry ids, and the roots and snapshots the tree builds on
 * it. The registry tests work on bare strings and need no disk. The root tests make folders, add,
 * remove and rescan roots, at once or in the background, and compare the rows, the emissions and
 * the registry. Background work is delivered through the event loop, so those tests wait for a
 * callback or for a fixed time before they judge.
 */
#include "FileTreeTestSupport.h"
#include "FileTreeTests.h"

#include "ZorvelFiles/FileTree/EntryRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;
using namespace FileTreeTestSupport;

// --- Entry registry ------------------------------------------------------------

void EntryRegistryTests::idsGrowAndAreNeverReused()
{
    EntryRegistry registry;
    QCOMPARE(registry.id("/r/a").raw, 0);
    QCOMPARE(registry.id("/r/b").raw, 1);
    QCOMPARE(registry.id("/r/a").raw, 0);
    QCOMPARE(registry.count(), 2);
    QCOMPARE(registry.id("/r/a").description(), QStringLiteral("#0"));

    registry.remove({"/r/a"}, false);
    QCOMPARE(registry.path(EntryID{0}), std::nullopt);
    // The path comes back with a new id, 2, although 0 is free again. An id still held from before
    // the removal therefore cannot come to mean another entry.
    QCOMPARE(registry.id("/r/a").raw, 2);
    QCOMPARE(registry.nextID(), 3);
}

void EntryRegistryTests::moveRekeysTheSubtreeOnly()
{
    EntryRegistry registry;
    const EntryID folder = registry.id("/r/a");
    const EntryID file = registry.id("/r/a/x.md");
    const EntryID sibling = registry.id("/r/ab");
    const EntryID pinned = registry.id("zorvel://pinned");

    // With the subtree flag, keys below "/r/a/" move along. "/r/ab" only shares the characters and
    // stays, as does the pinned key, which is no path at all.
    registry.move("/r/a", "/r/b", true);
    QCOMPARE(registry.path(folder), QStringLiteral("/r/b"));
    QCOMPARE(registry.path(file), QStringLiteral("/r/b/x.md"));
    QCOMPARE(registry.path(sibling), QStringLiteral("/r/ab"));
    QCOMPARE(registry.path(pinned), QStringLiteral("zorvel://pinned"));
    QCOMPARE(registry.existingID("/r/a"), std::nullopt);

    // An unregistered key moves nothing, not even registered keys below it.
    registry.id("/r/c/y.md");
    registry.move("/r/c", "/r/d", true);
    QVERIFY(registry.existingID("/r/c/y.md"));
    QCOMPARE(registry.existingID("/r/d/y.md"), std::nullopt);
}

void EntryRegistryTests::moveOntoAnotherEntryLeavesItWithoutPath()
{
    EntryRegistry registry;
    const EntryID a = registry.id("/r/a.md");
    const EntryID b = registry.id("/r/b.md");
    // Two ids cannot share a path: the moved entry takes it over and the former holder is left
    // without one. The count drops to 1, yet the next new id is 2.
    registry.move("/r/a.md", "/r/b.md", false);
    QCOMPARE(registry.path(a), QStringLiteral("/r/b.md"));
    QCOMPARE(registry.path(b), std::nullopt);
    QCOMPARE(registry.count(), 1);
    QCOMPARE(registry.id("/r/new.md").raw, 2);
}

void EntryRegistryTests::removeWithAndWithoutSubtree()
{
    EntryRegistry registry;
    for (const char *key : {"/r/a", "/r/a/x.md", "/r/a/b", "/r/a/b/y.md", "/r/a-b", "/r/c", "zorvel://pinned"})
        registry.id(QString::fromUtf8(key));

    registry.remove({"/r/a"}, false);
    QVERIFY(registry.existingID("/r/a/x.md"));

    // No keys means nothing to remove, even with the subtree flag. Seven keys were registered and
    // one was removed above, so six remain.
    registry.remove({}, true);
    QCOMPARE(registry.count(), 6);

    // The child is named before its parent and is covered by both, which must do no harm. "/r/a-b"
    // sorts between "/r/a" and "/r/a/b", so a removal that walks sorted keys must not stop at it
    // or take it along.
    registry.remove({"/r/a/b", "/r/a"}, true);
    QStringList left;
    for (const char *key : {"/r/a/x.md", "/r/a/b", "/r/a/b/y.md", "/r/a-b", "/r/c", "zorvel://pinned"}) {
        if (registry.existingID(QString::fromUtf8(key)))
            left << QString::fromUtf8(key);
    }
    QCOMPARE(left, (QStringList{"/r/a-b", "/r/c", "zorvel://pinned"}));
}

void EntryRegistryTests::rowIdentityAndEquality()
{
    const FileRowID underA{EntryID{5}, EntryID{1}};
    const FileRowID underB{EntryID{5}, EntryID{2}};
    QVERIFY(underA != underB);
    // Three ids go in and two remain: the same entry under another root is a different row, while
    // the repeated pair is one.
    QCOMPARE(QSet<FileRowID>({underA, underB, underA}).size(), 2);

    FileRow folder{underA, "docs", true, std::nullopt, std::nullopt, QList<FileRow>{}};
    FileRow filled = folder;
    filled.children->append(FileRow{FileRowID{EntryID{6}, EntryID{1}}, "x.md", false, {}, {}, {}});
    // Equality covers a row's own fields and leaves out its children. Code that needs to notice a
    // change further down has to compare the children itself.
    QCOMPARE(filled, folder);
    filled.modified = QDateTime::fromSecsSinceEpoch(10);
    QVERIFY(filled != folder);
}

// --- Roots and snapshot ----------------------------------------------------------

void FileTreeRootsTests::createdTreeHasEmptySectionsAndEmitsNothing()
{
    Folder a, b;
    a.make({"x.md"});
    FileScanner scanner;
    FileTree tree({a.url(), b.url()}, nullptr, &scanner);
    Emissions emissions;
    emissions.attach(tree);

    // Creating the tree does not list the disk: "x.md" already exists, but the section stays empty
    // until the rescan below.
    const FileTree::Snapshot snapshot = tree.snapshot();
    QCOMPARE(snapshot.sections.size(), 2);
    // A section is identified by its root's path as a string, and the title is the last component
    // of that path.
    QCOMPARE(snapshot.sections[0].id, QVariant(a.root()));
    QCOMPARE(snapshot.sections[0].title, a.root().section(u'/', -1));
    QCOMPARE(snapshot.sections[0].userInfo, QVariant(a.root()));
    QVERIFY(snapshot.sections[0].items.isEmpty());
    QCOMPARE(emissions.count(), 0);

    tree.rescan();
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});
    QCOMPARE(names(tree.rootRows()), QStringList{"x.md"});
    // A snapshot handed out earlier does not follow later changes.
    QVERIFY(snapshot.sections[0].items.isEmpty());
}

void FileTreeRootsTests::rootsNamingOneFolderAreKeptOnce()
{
    Folder a;
    a.make({"sub/"});
    QVERIFY(QFile::link(a.root(), a.path("sub/link")));
    FileScanner scanner;
    // The stored roots resolve to one folder: the second is skipped, not fatal.
    FileTree tree({a.url(), a.url("sub/link"), a.url("sub")}, nullptr, &scanner);
    // Three roots were given. The link inside "sub" leads back to the first folder, so that folder
    // and "sub" remain.
    QCOMPARE(tree.roots().size(), 2);
    QCOMPARE(tree.roots()[1].path(), a.path("sub"));
}

void FileTreeRootsTests::addAndRemoveRoots()
{
    Folder a, b;
    b.make({"y.md"});
    QVERIFY(QFile::link(b.root(), a.path("toB")));
    FileScanner scanner;
    FileTree tree({a.url()}, nullptr, &scanner);
    Emissions emissions;
    emissions.attach(tree);

    // Roots are compared after their paths are resolved, so "/." names the folder already there.
    // For the same reason, once the link is added, the folder it leads to is refused.
    QVERIFY(!tree.addRoot(QUrl::fromLocalFile(a.root() + "/.")));
    QVERIFY(tree.addRoot(a.url("toB")));
    QVERIFY(!tree.addRoot(b.url()));
    QCOMPARE(tree.roots()[1].path(), b.root());
    QCOMPARE(names(tree.roots()[1].rows), QStringList{"y.md"});
    QVERIFY(tree.addRoot(a.url("missing")));
    QVERIFY(tree.roots()[2].rows.isEmpty());
    // A missing folder is accepted as an empty root and emits like the other one. The two refused
    // calls emit nothing.
    QCOMPARE(emissions.modes, (QList<ApplyMode>{ApplyMode::animated, ApplyMode::animated}));

    QVERIFY(tree.removeRoot(b.url()));
    QVERIFY(!tree.removeRoot(b.url()));
    QCOMPARE(emissions.modes.last(), ApplyMode::reload);
    // Two additions and one removal; the second removal finds no root and stays silent.
    QCOMPARE(emissions.count(), 3);
}

void FileTreeRootsTests::mostSpecificRoot_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("root"); // index into the roots, -1 for none
    QTest::newRow("inside the nested root") << "a/b/c.md" << 1;
    // "a/bc.md" begins with the characters of "a/b" but lies beside it, so the outer root is the
    // answer.
    QTest::newRow("sibling with a shared prefix") << "a/bc.md" << 0;
    QTest::newRow("the outer root itself") << "a" << 0;
    QTest::newRow("outside") << "c" << -1;
}

void FileTreeRootsTests::mostSpecificRoot()
{
    QFETCH(QString, path);
    QFETCH(int, root);
    Folder top;
    top.make({"a/b/", "c/"});
    FileScanner scanner;
    FileTree tree({top.url("a"), top.url("a/b")}, nullptr, &scanner);
    const std::optional<EntryID> found = tree.mostSpecificRootID(top.path(path));
    if (root < 0)
        QCOMPARE(found, std::nullopt);
    else
        QCOMPARE(found, tree.roots()[root].rootID);
}

void FileTreeRootsTests::removingANestedRootKeepsSharedIDs()
{
    LoadedTree fixture({"a/b/x.md", "c/y.md"}, {"a", "a/b", "c"});
    auto &[top, scanner, tree, emissions] = fixture;
    const EntryID shared = *tree.existingID(top.path("a/b/x.md"));
    QVERIFY(tree.removeRoot(top.url("a/b")));
    // The outer root still shows this file, so its id must survive.
    QCOMPARE(tree.existingID(top.path("a/b/x.md")), shared);
    QVERIFY(tree.removeRoot(top.url("c")));
    // No other root covers "c", so its entries leave the registry, the root's own included.
    QCOMPARE(tree.existingID(top.path("c/y.md")), std::nullopt);
    QCOMPARE(tree.existingID(top.path("c")), std::nullopt);
}

void FileTreeRootsTests::backgroundAddRemovedBeforeItsListingIsIgnored()
{
    Folder a;
    a.make({"x.md"});
    FileScanner scanner;
    FileTree tree(QList<QUrl>{}, nullptr, &scanner);
    Emissions emissions;
    emissions.attach(tree);
    bool merged = false;
    QVERIFY(tree.addRootInBackground(a.url(), [&](std::optional<FileRowID>) { merged = true; }));
    // The root counts as present from the first call on, before its listing has arrived, so a
    // repeated request is refused.
    QVERIFY(!tree.addRootInBackground(a.url()));
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::reload});
    QVERIFY(tree.removeRoot(a.url()));
    // Lets the listing arrive after its root is gone. It must neither call back nor emit, which
    // leaves the two emissions of the addition and the removal.
    QTest::qWait(100);
    QVERIFY(!merged);
    QCOMPARE(emissions.count(), 2);
}

void FileTreeRootsTests::backgroundAddAndRescan()
{
    Folder a, empty;
    a.make({"d/x.md", "y.md"});
    FileScanner scanner;
    FileTree tree(QList<QUrl>{}, nullptr, &scanner);
    Emissions emissions;
    emissions.attach(tree);

    // The outer optional tells whether the callback ran, the inner one holds the first row's id.
    // An empty folder calls back without an id, and a single optional could not tell that from no
    // call.
    std::optional<std::optional<FileRowID>> first;
    std::optional<std::optional<FileRowID>> ofEmpty;
    tree.addRootInBackground(a.url(), [&](std::optional<FileRowID> id) { first = id; });
    tree.addRootInBackground(empty.url(), [&](std::optional<FileRowID> id) { ofEmpty = id; });
    QTRY_VERIFY(first && ofEmpty);
    QCOMPARE(*ofEmpty, std::nullopt);
    QCOMPARE(**first, (FileRowID{*tree.existingID(a.path("d")), tree.roots()[0].rootID}));
    // "d", "d/x.md" and "y.md"; the empty root adds nothing and the roots themselves are not
    // counted.
    QCOMPARE(tree.totalCount(), 3);

    a.make({"z.md"});
    emissions.clear();
    std::optional<std::chrono::nanoseconds> cost;
    tree.rescanInBackground([&](std::chrono::nanoseconds elapsed) { cost = elapsed; });
    // Nothing may change before the event loop runs. The result then arrives as one reload for
    // both roots.
    QCOMPARE(emissions.count(), 0);
    QTRY_VERIFY(cost);
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::reload});
    QCOMPARE(names(tree.rootRows()), (QStringList{"d/", "y.md", "z.md"}));
}

void FileTreeRootsTests::sentinelsAndSections()
{
    Folder a;
    FileScanner scanner;
    FileTree tree({a.url()}, nullptr, &scanner);
    const EntryID pinned = tree.sentinelID("zorvel://pinned");
    QCOMPARE(tree.sentinelID("zorvel://pinned"), pinned);
    QVERIFY(tree.isSentinel(pinned));
    QVERIFY(!tree.isSentinel(tree.roots()[0].rootID));
    QVERIFY(!tree.isSentinel(EntryID{999}));
    QVERIFY(tree.isRootSection(QVariant(a.root())));
    // Only the path as a string names a section: the same folder as a URL, or the root's id
    // number, does not.
    QVERIFY(!tree.isRootSection(QVariant(a.url())));
    QVERIFY(!tree.isRootSection(QVariant::fromValue(tree.roots()[0].rootID.raw)));
}

void FileTreeRootsTests::queriesOverOverlappingRoots()
{
    LoadedTree fixture({"a/d/x.md", "a/d/y.md"}, {"a", "a/d"});
    auto &[top, scanner, tree, emissions] = fixture;
    QCOMPARE(tree.allFolders(), (QList<FileTree::FolderInfo>{{"d", top.path("a/d")}}));
    // Counts rows, not files: three under "a" ("d" and its two files) and two under "a/d". The
    // folder list above, by contrast, names "d" once and leaves the roots out.
    QCOMPARE(tree.totalCount(), 5);
    QCOMPARE(names(*tree.children(top.path("a/d"))), (QStringList{"x.md", "y.md"}));
    // An unknown folder gives no list at all, which differs from the empty list of a folder
    // without content.
    QCOMPARE(tree.children(top.path("a/none")), std::nullopt);
}

void FileTreeRootsTests::teardownKeepsTheRegistry()
{
    Folder a;
    a.make({"x.md"});
    FileScanner scanner;
    FileWatcher watcher(std::chrono::milliseconds(10));
    FileTree tree({a.url()}, &watcher, &scanner);
    tree.rescan();
    const EntryID id = *tree.existingID(a.path("x.md"));
    Emissions emissions;
    emissions.attach(tree);
    // The rows and sections go without an emission, but the registry stays, so ids held elsewhere
    // can still be turned into paths.
    tree.teardown();
    QVERIFY(tree.roots().isEmpty());
    QVERIFY(tree.snapshot().sections.isEmpty());
    QCOMPARE(tree.path(id), a.path("x.md"));
    QCOMPARE(emissions.count(), 0);
}
