/*
 * Checks that a list of workspace trees mirrors its store: which tree is active at the start, how
 * trees come, go and move with the store's workspaces, and that two lists over one store hold
 * separate trees. Each test builds a fixture, puts a list over its store with the fixture's
 * services, then changes the store, the list or a tree and compares. The list is declared after
 * the fixture, so it is destroyed first, while the store, watcher and bookmarks it borrows still
 * exist.
 */
#include "WorkspaceTreeTests.h"
#include "WorkspaceFixture.h"

#include "ZorvelWorkspaceViews/Plugins/RootRemovalPlugin.h"

#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// The result follows the order of the trees, not the store's. Each tree's workspace must still be
// in the store, because the lookup is dereferenced unchecked.
QStringList names(const WorkspaceStore &store, const QList<WorkspaceTree *> &trees)
{
    QStringList result;
    for (const WorkspaceTree *tree : trees)
        result.append(store.space(tree->id())->name);
    return result;
}

} // namespace

void WorkspaceListTests::startsOnTheRestoredWorkspace_data()
{
    QTest::addColumn<QString>("restored");   // a workspace name, "unknown" or "none"
    QTest::addColumn<QString>("active");

    QTest::newRow("known") << "Second" << "Second";
    QTest::newRow("no longer exists") << "unknown" << "First";
    QTest::newRow("none") << "none" << "First";
}

void WorkspaceListTests::startsOnTheRestoredWorkspace()
{
    QFETCH(QString, restored);
    WorkspaceFixture fixture({"x.md"});
    // Renamed so that the expected names don't depend on what the store calls its first workspace.
    fixture.store->renameSpace(fixture.space().id, "First");
    const QUuid second = QUuid::createUuid();
    fixture.store->addSpace(second, "Second", Space::defaultIcon(), {fixture.url()});
    // A fresh UUID is a well-formed id that no stored workspace has. Both it and nullopt must end
    // on "First".
    const std::optional<QUuid> id = restored == "Second"    ? std::optional(second)
                                    : restored == "unknown" ? std::optional(QUuid::createUuid())
                                                            : std::nullopt;
    WorkspaceList list(*fixture.store, id, {}, fixture.services());
    QTEST(fixture.store->space(list.activeID())->name, "active");
    QCOMPARE(list.activeTree()->id(), list.activeID());
}

void WorkspaceListTests::followsTheStore()
{
    WorkspaceFixture fixture({"x.md", "sub/y.md"});
    WorkspaceStore &store = *fixture.store;
    const QUuid a = fixture.space().id;
    store.renameSpace(a, "A");
    QList<WorkspaceTree *> configured;
    WorkspaceList list(store, a, [&](WorkspaceTree &tree) {
        // The root-removal plugin is in before the window's configuration runs.
        QVERIFY(tree.treeContext().plugin<RootRemovalPlugin>());
        configured.append(&tree);
    }, fixture.services());
    // Created after the list, so the choice made in the constructor is not counted.
    QSignalSpy activeChanged(&list, &WorkspaceList::activeIDChanged);

    const QUuid b = QUuid::createUuid(), c = QUuid::createUuid(), d = QUuid::createUuid();
    store.addSpace(b, "B", Space::defaultIcon(), {fixture.url("sub")});
    store.addSpace(c, "C", Space::defaultIcon(), {fixture.url()});
    store.addSpace(d, "D", Space::defaultIcon(), {fixture.url()});
    QCOMPARE(names(store, list.trees()), (QStringList{"A", "B", "C", "D"}));
    // One call for the workspace that was there at construction and one for each of the three
    // added later.
    QCOMPARE(configured.size(), 4);
    QCOMPARE(list.activeID(), a);   // adding does not switch

    // A reorder naming only some ids puts them first and keeps the rest in order.
    store.reorderSpaces({c, a});
    QCOMPARE(names(store, list.trees()), (QStringList{"C", "A", "B", "D"}));

    // An id without a workspace is ignored here: the active id stays and no signal is sent.
    list.select(QUuid::createUuid());
    QCOMPARE(list.activeID(), a);
    list.setActiveID(QUuid::createUuid());   // accepted as written
    // The unknown id is kept, but it has no tree, so the first one stands in, which is C since the
    // reorder.
    QCOMPARE(list.activeTree()->id(), c);
    list.select(b);
    // One signal from setActiveID and one from select(b).
    QCOMPARE(activeChanged.size(), 2);

    // Removing another workspace keeps the active one; removing the active one falls back to the first.
    store.removeSpace(d);
    QCOMPARE(list.activeID(), b);
    store.removeSpace(b);
    QCOMPARE(list.activeID(), c);
    QCOMPARE(names(store, list.trees()), (QStringList{"C", "A"}));

    // Roots follow the store.
    store.addRootToSpace(fixture.url("sub"), c);
    // C began with the folder alone, so "sub" makes two. The check polls because the tree may take
    // up the new root later.
    QTRY_COMPARE(list.tree(c)->fileTree().roots().size(), 2);
}

void WorkspaceListTests::windowsKeepTheirOwnTrees()
{
    WorkspaceFixture fixture({"a/x.md"});
    WorkspaceList first(*fixture.store, std::nullopt, {}, fixture.services());
    WorkspaceList second(*fixture.store, std::nullopt, {}, fixture.services());
    WorkspaceTree &mine = *first.activeTree();
    WorkspaceTree &theirs = *second.activeTree();
    QVERIFY(&mine != &theirs);

    QSignalSpy saved(&mine, &WorkspaceTree::stateSaved);
    // Expansion lives in each tree's own state, so the other window must not see it, although both
    // save to the same workspace.
    mine.treeContext().state().setExpanded({WorkspaceFixture::row(mine, fixture.path("a"))});
    QVERIFY(theirs.treeContext().state().expanded().isEmpty());
    QVERIFY(saved.wait(3000));
    QCOMPARE(fixture.stored("expanded"), QStringList{"~::~/a"});   // the workspace's rows, shared by windows
}
