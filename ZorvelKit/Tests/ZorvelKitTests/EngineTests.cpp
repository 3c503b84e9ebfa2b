/*
 * Drives an OutlineEngine against a real model and tree view and checks what an applied snapshot
 * does to rows, boxes, expansion, selection and scroll position. Most tests follow one path: build
 * a TestTree, apply it through an EngineFixture, change the tree, apply again, then read the rows,
 * the shared TreeState and the engine's counters. The random test repeats that path for hundreds
 * of steps and compares the shown rows with the snapshot. Expansion or selection wanted from the
 * start is put into the state before the first apply.
 */
#include "ZorvelKitTests.h"

#include "EngineFixture.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Zorvel;

namespace {

// Gives the same type as EngineFixture::rows, so item ids and section ids can be compared in one
// list.
QVariantList ids(std::initializer_list<QVariant> list)
{
    return QVariantList(list);
}

// Folders 1 and 2 at the top, 1 holding 10 (a folder holding 100) and 11.
TestTree nestedTree()
{
    TestTree tree = TestTree::flat({1, 2});
    tree.setChildren(1, {10, 11});
    tree.setChildren(10, {100});
    // An empty child list still makes 2 a folder. An item without any list, such as 11, is a leaf.
    tree.setChildren(2, {});
    return tree;
}

// The random tree of the consistency test: every id appears once.
struct RandomTree {
    TestTree tree;
    // Ids are never handed out twice, so an id below nextID that is not in the tree belongs to a
    // row that was removed.
    int nextID = 1;
    QRandomGenerator random;
    explicit RandomTree(quint32 seed) : random(seed) {}

    // Picks among the top lists of the sections and the child lists of the folders with equal
    // chance. At least one list must exist. The pointer leads into the tree's own containers, so
    // it may stop being valid once an entry of tree.children is added or removed.
    QList<TestItem> *randomList()
    {
        QList<QList<TestItem> *> lists;
        for (auto &section : tree.sections)
            lists.append(&section.items);
        for (auto &list : tree.children)
            lists.append(&list);
        return lists[random.bounded(int(lists.size()))];
    }
    // Drops the child lists of the row and of everything below it. The row's own place in its
    // parent's list is left to the caller. A leaf has no entry, so take returns an empty list and
    // the recursion ends.
    void removeSubtree(int id)
    {
        const auto children = tree.children.take(id);
        for (const TestItem &child : children)
            removeSubtree(child.id);
    }
    // Searches downwards from the ancestor and counts the ancestor as inside itself, so a folder's
    // own child list is also refused as a target for moving that folder.
    bool isInside(int id, int ancestor) const
    {
        if (id == ancestor)
            return true;
        for (const TestItem &child : tree.children.value(ancestor)) {
            if (isInside(id, child.id))
                return true;
        }
        return false;
    }
    void step()
    {
        QList<TestItem> *list = randomList();
        switch (random.bounded(8)) {
        case 0:
        case 1: { // a new row, sometimes a folder
            const int id = nextID++;
            // The row enters the list before tree.children gets a new entry, because that
            // insertion may move the lists that the pointer leads into.
            list->insert(random.bounded(int(list->size()) + 1), TestTree::item(id));
            if (random.bounded(3) == 0)
                tree.children.insert(id, {});
            break;
        }
        case 2: // a row goes, with its subtree
            if (!list->isEmpty()) {
                // Taken out of its list first, while the pointer is still good: removeSubtree
                // changes tree.children.
                const TestItem gone = list->takeAt(random.bounded(int(list->size())));
                removeSubtree(gone.id);
            }
            break;
        case 3: // a move within the parent
            if (list->size() > 1)
                list->move(random.bounded(int(list->size())), random.bounded(int(list->size())));
            break;
        case 4: { // a move to another parent (never into its own subtree)
            if (list->isEmpty())
                break;
            const int index = random.bounded(int(list->size()));
            const TestItem moving = list->at(index);
            QList<TestItem> *target = randomList();
            bool ownSubtree = false;
            // Finds the folder that owns the target list by comparing addresses. If that folder is
            // the moving row or lies below it, the move would form a cycle cut off from the
            // sections. The top list of a section matches no entry, so a move there is allowed.
            for (auto it = tree.children.begin(); it != tree.children.end(); ++it) {
                if (&it.value() == target && isInside(it.key(), moving.id))
                    ownSubtree = true;
            }
            if (ownSubtree)
                break;
            // Removed before the new position is drawn. When target is the same list, its size has
            // already dropped by one, so the position stays in range.
            list->removeAt(index);
            // Child lists are keyed by id, so the moved row's subtree follows without being
            // touched.
            target->insert(random.bounded(int(target->size()) + 1), moving);
            break;
        }
        case 5: // a rename
            if (!list->isEmpty())
                (*list)[random.bounded(int(list->size()))].name += QLatin1Char('+');
            break;
        case 6: // a folder becomes a file or a file a folder
            if (!list->isEmpty()) {
                const int id = list->at(random.bounded(int(list->size()))).id;
                // removeSubtree also takes the row's own entry, which makes it a leaf. The row
                // itself stays in its list.
                if (tree.children.contains(id))
                    removeSubtree(id);
                else
                    tree.children.insert(id, {});
            }
            break;
        case 7: // a section gains or loses its title
            if (!tree.sections.isEmpty()) {
                auto &section = tree.sections[random.bounded(int(tree.sections.size()))];
                // Toggling the title moves the section's rows a level up or down, since an
                // untitled section shows its items at the root.
                section.title = section.title ? std::nullopt : std::optional<QString>(QStringLiteral("Title"));
            }
            break;
        }
    }
};

// Every id in the tree, in any section or child list.
QSet<int> idsInTree(const TestTree &tree)
{
    QSet<int> ids;
    for (const auto &section : tree.sections) {
        for (const TestItem &item : section.items)
            ids.insert(item.id);
    }
    // Relies on removeSubtree having dropped the lists of departed folders; a list left behind
    // would make its rows count as present.
    for (const QList<TestItem> &list : tree.children) {
        for (const TestItem &item : list)
            ids.insert(item.id);
    }
    return ids;
}

// A row that carries its children and leaves them out of its equality, as
// the file tree's rows do.
struct CarryingItem {
    int id = 0;
    std::optional<QList<CarryingItem>> children;
    // Two versions of a folder with different children compare equal, so comparing items does not
    // reveal that the contents changed.
    friend bool operator==(const CarryingItem &a, const CarryingItem &b) { return a.id == b.id; }
};

// The rows the model shows must be the snapshot's, wherever the view is expanded.
void verifyShownRows(EngineFixture &f, const TreeSnapshot<TestItem> &snapshot)
{
    QVariantList root;
    for (const auto &section : snapshot.sections) {
        // A titled section is one root row with its own id. An untitled one has no row, and its
        // items stand in its place.
        if (section.title) {
            root.append(section.id);
            continue;
        }
        for (const TestItem &item : snapshot.resolvedItems(section))
            root.append(item.id);
    }
    // A failed QCOMPARE only returns from this function, or from the lambda below, so the caller
    // has to ask currentTestFailed afterwards.
    QCOMPARE(f.rows(), root);
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < f.model->rowCount(parent); ++row) {
            const QModelIndex index = f.model->index(row, 0, parent);
            OutlineBox *box = f.model->boxAt(index);
            // A shown row is its id's one box.
            if (auto *node = asNodeBox<TestItem>(box))
                QCOMPARE(f.engine.node(node->item.id), node);
            // A closed folder may not have its child boxes yet, so its row count proves nothing.
            if (!f.view->isExpanded(index))
                continue;
            QVariantList expected;
            if (auto *section = asSectionBox(box)) {
                for (const auto &candidate : snapshot.sections) {
                    if (candidate.title && candidate.id == section->sectionID) {
                        for (const TestItem &item : snapshot.resolvedItems(candidate))
                            expected.append(item.id);
                    }
                }
            } else {
                const auto &item = asNodeBox<TestItem>(box)->item;
                for (const TestItem &child : snapshot.resolvedChildren(item).value_or(QList<TestItem>()))
                    expected.append(child.id);
                QCOMPARE(index.data().toString(), item.name);
            }
            QCOMPARE(f.rows(index), expected);
            walk(index);
        }
    };
    walk({});
}

} // namespace

void EngineTests::randomStepsKeepModelAndViewConsistent_data()
{
    QTest::addColumn<quint32>("seed");
    // Every folder opened after each step: every change becomes a row operation.
    QTest::addColumn<bool>("allOpen");
    QTest::newRow("seed 1") << 20240611u << false;
    QTest::newRow("seed 2") << 7u << false;
    QTest::newRow("seed 3") << 99991u << false;
    QTest::newRow("seed 1, all open") << 20240611u << true;
    QTest::newRow("seed 4, all open") << 31337u << true;
}

void EngineTests::randomStepsKeepModelAndViewConsistent()
{
    QFETCH(quint32, seed);
    QFETCH(bool, allOpen);
    EngineFixture f;
    // Watches the model's signals and indexes throughout, so a wrongly announced insertion or
    // removal fails the test even when the final rows are right.
    QAbstractItemModelTester tester(f.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.view->show();
    RandomTree random(seed);
    // The sections come before the first step because randomList needs a list to choose from. One
    // starts with a title and one without, to cover both layouts.
    random.tree.addSection(QStringLiteral("a"), QStringLiteral("A"), {});
    random.tree.addSection(QStringLiteral("b"), std::nullopt, {});
    for (int i = 0; i < 30; ++i)
        random.step();
    f.engine.apply(random.tree.snapshot(), ApplyMode::animated);
    for (int step = 0; step < 300; ++step) {
        // Gives one to four steps per apply, so the diff also has to cope with changes that
        // overlap, such as a row added and then moved.
        const int changes = 1 + random.random.bounded(4);
        for (int i = 0; i < changes; ++i)
            random.step();
        const ApplyMode mode = random.random.bounded(20) == 0 ? ApplyMode::reload : ApplyMode::animated;
        f.engine.apply(random.tree.snapshot(), mode);
        // The user opens and closes folders now and then.
        if (allOpen) {
            f.engine.expandAll();
        } else if (random.random.bounded(3) == 0 && f.model->rowCount() > 0) {
            const QModelIndex index = f.model->index(random.random.bounded(f.model->rowCount()), 0);
            f.view->setExpanded(index, !f.view->isExpanded(index));
            for (int row = 0; row < f.model->rowCount(index); ++row)
                f.view->expand(f.model->index(row, 0, index));
        }
        // Lets work queued by the view or the engine run before the rows are compared.
        QCoreApplication::processEvents();
        verifyShownRows(f, *f.engine.snapshot());
        // Rows that left the tree leave no box behind.
        const QSet<int> present = idsInTree(random.tree);
        for (int id = 1; id < random.nextID; ++id) {
            if (!present.contains(id) && f.engine.node(id))
                QFAIL(qPrintable(QStringLiteral("box of departed row %1 kept").arg(id)));
        }
        if (QTest::currentTestFailed()) {
            qWarning("failed at step %d", step);
            return;
        }
    }
    // About one apply in twenty is a forced reload, which leaves roughly 285 of the 300 as
    // incremental. A count of 200 or less would mean that many changes bypassed the diff.
    QVERIFY(f.engine.incrementalApplies() > 200);
}

void EngineTests::firstApplyIsAFullReload()
{
    // Starts without a model: the apply then builds boxes but moves neither counter, and binding
    // afterwards performs the reload.
    EngineFixture f(false);
    f.engine.apply(nestedTree().snapshot(), ApplyMode::animated);
    QVERIFY(f.engine.hasApplied());
    QCOMPARE(f.engine.fullReloads(), 0);
    QCOMPARE(f.engine.incrementalApplies(), 0);
    QVERIFY(f.engine.node(1));
    f.engine.bind(f.model);
    QCOMPARE(f.engine.fullReloads(), 1);
    QCOMPARE(f.rows(), ids({1, 2}));
}

void EngineTests::equalSnapshotPlaysAnEmptyBatch()
{
    EngineFixture f;
    f.engine.apply(nestedTree().snapshot(), ApplyMode::animated);
    // The spies are attached after the first apply, so its rows do not count.
    QSignalSpy inserted(f.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(f.model, &QAbstractItemModel::rowsRemoved);
    f.engine.apply(nestedTree().snapshot(), ApplyMode::animated);
    // An apply without changes still counts as incremental, with zero operations.
    QCOMPARE(f.engine.incrementalApplies(), 1);
    QCOMPARE(f.engine.lastOpsCount(), 0);
    QCOMPARE(inserted.count() + removed.count(), 0);
}

void EngineTests::changedItemRefreshesItsContentInPlace()
{
    EngineFixture f;
    TestTree tree = nestedTree();
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    // Kept to show by its address that the new name lands in the same box. Removing and inserting
    // the row would not prove that.
    OutlineBox *box = f.engine.node(2);
    QList<std::pair<int, QString>> refreshed;
    f.engine.refreshRowContent = [&](const int &id, const TestItem &item) { refreshed.append({id, item.name}); };
    tree.sections[0].items[1].name = QStringLiteral("renamed");
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QCOMPARE(refreshed, (QList<std::pair<int, QString>>{{2, QStringLiteral("renamed")}}));
    QCOMPARE(f.engine.lastOpsCount(), 0);
    QCOMPARE(f.engine.node(2), box);
}

void EngineTests::expandabilityChangesReloadTheRow()
{
    EngineFixture f;
    TestTree tree = nestedTree();
    tree.sections[0].items.append(TestTree::item(3));
    f.state.setExpanded({1, 10});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QVERIFY(f.view->isExpanded(f.indexOf(10)));
    QCOMPARE(f.rows(f.indexOf(10)), ids({100}));

    // A file that gains children becomes expandable, without recording them.
    tree.setChildren(3, {30});
    // An expanded folder whose child list disappears loses its rows.
    tree.children.remove(10);
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    // Two rows switch between file and folder, yet the batch counts a single operation.
    QCOMPARE(f.engine.lastOpsCount(), 1);
    QVERIFY(f.model->hasChildren(f.indexOf(3)));
    // Row 3 can be opened, but its child gets no box before that happens. That is why node(30) is
    // null below and 30 shows only after the expand.
    QVERIFY(!f.engine.node(3)->materialized);
    QVERIFY(!f.engine.node(10)->materialized);
    QVERIFY(f.engine.node(10)->isLeaf);
    QVERIFY(!f.model->hasChildren(f.indexOf(10)));
    QVERIFY(!f.engine.node(100));
    QVERIFY(!f.engine.node(30));
    f.view->expand(f.indexOf(3));
    QCOMPARE(f.rows(f.indexOf(3)), ids({30}));
}

void EngineTests::moveWithinParentCostsTwoOperations()
{
    EngineFixture f;
    TestTree tree = TestTree::flat({1, 2, 3});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    OutlineBox *box = f.engine.node(3);
    tree.sections[0].items.move(2, 0);
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    // Moving a row counts as two operations, yet it keeps its box, so pointers to the box stay
    // good across the move.
    QCOMPARE(f.engine.lastOpsCount(), 2);
    QCOMPARE(f.engine.node(3), box);
    QCOMPARE(f.rows(), ids({3, 1, 2}));
}

void EngineTests::batchesOverTheLimitReload_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("reloads");
    // 500 operations are still played row by row; one more tips the batch over into a reload.
    QTest::newRow("500 operations") << 500 << false;
    QTest::newRow("501 operations") << 501 << true;
}

void EngineTests::batchesOverTheLimitReload()
{
    QFETCH(int, added);
    QFETCH(bool, reloads);
    EngineFixture f;
    TestTree tree = TestTree::flat({1});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QSignalSpy reset(f.model, &QAbstractItemModel::modelReset);
    for (int id = 2; id < 2 + added; ++id)
        tree.sections[0].items.append(TestTree::item(id));
    f.engine.apply(tree.snapshot(), ApplyMode::immediate);
    // The first apply to a bound model shows in neither counter, so the figures here come from the
    // second one. With 501 added rows that apply counts as incremental and as a reload, and
    // lastOpsCount still tells the size of the batch that was not played.
    QCOMPARE(f.engine.incrementalApplies(), 1);
    QCOMPARE(f.engine.lastOpsCount(), added);
    QCOMPARE(f.engine.fullReloads(), reloads ? 1 : 0);
    QCOMPARE(reset.count(), reloads ? 1 : 0);
    QCOMPARE(f.model->rowCount(), added + 1);
}

void EngineTests::sectionLosingItsTitleShowsItsItemsAtTheTop()
{
    EngineFixture f;
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1, 2});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QCOMPARE(f.rows(), ids({QStringLiteral("s")}));
    QCOMPARE(f.rows(f.sectionIndex(QStringLiteral("s"))), ids({1, 2}));
    // Without a title the section loses its row and its box, and its items move up to the root.
    tree.sections[0].title.reset();
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QCOMPARE(f.rows(), ids({1, 2}));
    QVERIFY(!f.engine.sectionBox(QStringLiteral("s")));
}

void EngineTests::fullReloadKeepsExpansionSelectionAndScroll()
{
    EngineFixture f;
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1});
    tree.addSection(QStringLiteral("t"), QStringLiteral("Closed"), {2});
    QList<int> many;
    // A hundred rows overflow the fixture's 200 pixel high view, so the scroll bar can take the
    // value 300.
    for (int id = 1000; id < 1100; ++id)
        many.append(id);
    tree.setChildren(1, many);
    f.state.setExpanded({1});
    // Sections are open unless recorded as collapsed, while folders are closed unless recorded as
    // expanded. Section s therefore needs no entry.
    f.state.setCollapsedSections({QStringLiteral("t")});
    f.state.setSelection({1050});
    f.view->show();
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    f.view->verticalScrollBar()->setValue(300);
    f.engine.apply(tree.snapshot(), ApplyMode::reload);
    QCOMPARE(f.engine.fullReloads(), 1);
    QVERIFY(f.view->isExpanded(f.sectionIndex(QStringLiteral("s"))));
    QVERIFY(!f.view->isExpanded(f.sectionIndex(QStringLiteral("t"))));
    QVERIFY(f.view->isExpanded(f.indexOf(1)));
    // Indexes are looked up afresh, because a model reset invalidates those from before.
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.indexOf(1050)});
    QCOMPARE(f.view->verticalScrollBar()->value(), 300);
}

void EngineTests::collapsedSectionStaysCollapsedUntilTheUserOpensIt()
{
    EngineFixture f;
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1});
    f.state.setCollapsedSections({QStringLiteral("s")});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    // New content in a closed section must not open it.
    tree.sections[0].items.append(TestTree::item(2));
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QVERIFY(!f.view->isExpanded(f.sectionIndex(QStringLiteral("s"))));
    // The view's expanded signal is forwarded by the fixture as a user action, and that takes the
    // section out of the collapsed set.
    f.view->expand(f.sectionIndex(QStringLiteral("s")));
    QVERIFY(f.state.collapsedSections().isEmpty());
}

void EngineTests::revealOpensTheWayAndScrolls()
{
    EngineFixture f;
    TestTree tree;
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {1});
    QList<int> many;
    for (int id = 1000; id < 1200; ++id)
        many.append(id);
    tree.setChildren(1, {10});
    tree.setChildren(10, many);
    f.state.setCollapsedSections({QStringLiteral("s")});
    f.view->show();
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    // Item 1150 sits in folder 10, inside folder 1, inside the collapsed section s, so reveal has
    // to open all three.
    f.engine.reveal(1150);
    QVERIFY(f.state.collapsedSections().isEmpty());
    QCOMPARE(f.state.expanded(), (QSet<int>{1, 10}));
    QVERIFY(f.view->isExpanded(f.indexOf(10)));
    // 1150 is the 151st child of its folder, far below the first 200 pixels, so it can be visible
    // only if the view scrolled.
    QVERIFY(f.view->viewport()->rect().intersects(f.view->visualRect(f.indexOf(1150))));

    // An id the snapshot lacks leaves the state alone.
    f.engine.reveal(4242);
    QCOMPARE(f.state.expanded(), (QSet<int>{1, 10}));
}

void EngineTests::selectionInsideACollapsedFolderWaitsInTheState()
{
    EngineFixture f;
    TestTree tree = nestedTree();
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QList<std::pair<QSet<int>, QSet<int>>> announced;
    f.engine.onWillChangeSelection = [&](const QSet<int> &current, const QSet<int> &incoming) {
        announced.append({current, incoming});
    };
    int userChanges = 0;
    f.engine.onUserSelectionChange = [&](const QSet<int> &, bool) { ++userChanges; };
    // Item 11 lies in the closed folder 1, so there is no row to select yet: the state takes the
    // id and the view's selection stays empty.
    f.engine.setSelection({11});
    QCOMPARE(f.state.selection(), QSet<int>{11});
    QVERIFY(f.view->selectionModel()->selectedRows().isEmpty());
    // When nothing was announced, value(0) gives an empty pair, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(announced.value(0), (std::pair<QSet<int>, QSet<int>>{{}, {11}}));
    f.engine.reveal(11);
    // Once the folder is open the row exists, and the selection waiting in the state can be
    // carried over to the view.
    f.engine.reconcileSelection();
    QCOMPARE(f.view->selectionModel()->selectedRows(), QModelIndexList{f.indexOf(11)});
    // The fixture forwards each selectionChanged to the engine, which must recognise the changes
    // it made itself and not report them as the user's.
    QCOMPARE(userChanges, 0);
}

void EngineTests::removedSelectedRowStaysInTheState()
{
    EngineFixture f;
    TestTree tree = TestTree::flat({1, 2, 3});
    f.state.setSelection({2, 3});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QCOMPARE(f.view->selectionModel()->selectedRows().size(), 2);
    QList<std::pair<QSet<int>, QSet<int>>> announced;
    f.engine.onWillChangeSelection = [&](const QSet<int> &current, const QSet<int> &incoming) {
        announced.append({current, incoming});
    };
    int userChanges = 0;
    f.engine.onUserSelectionChange = [&](const QSet<int> &, bool) { ++userChanges; };
    tree.sections[0].items.removeAt(1);
    // The view drops the removed row 2 from its own selection, and that must not pass for the user
    // deselecting it.
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    QCOMPARE(userChanges, 0);
    QCOMPARE(f.state.selection(), (QSet<int>{2, 3}));
    // The announcement pairs what the view still has selected, {3}, with what the state asks for,
    // {2, 3}.
    QCOMPARE(announced.value(0), (std::pair<QSet<int>, QSet<int>>{{3}, {2, 3}}));
}

void EngineTests::reexpandedFolderReopensItsSubfolders()
{
    EngineFixture f;
    f.state.setExpanded({1, 10});
    f.engine.apply(nestedTree().snapshot(), ApplyMode::animated);
    f.view->collapse(f.indexOf(1));
    // Collapsing 1 takes only 1 out of the expanded set. 10 stays recorded, which is how it can
    // open again later.
    QCOMPARE(f.state.expanded(), QSet<int>{10});
    f.view->expand(f.indexOf(1));
    // Pending events run first, in case the inner folder is reopened through the event loop.
    QCoreApplication::processEvents();
    QVERIFY(f.view->isExpanded(f.indexOf(10)));
    QCOMPARE(f.state.expanded(), (QSet<int>{1, 10}));
}

void EngineTests::expandAllEntersTheState()
{
    EngineFixture f;
    TestTree tree = nestedTree();
    tree.addSection(QStringLiteral("s"), QStringLiteral("Section"), {3});
    f.state.setCollapsedSections({QStringLiteral("s")});
    f.engine.apply(tree.snapshot(), ApplyMode::animated);
    f.engine.expandAll();
    // Folder 2 is included although it is empty; 3, 11 and 100 have no child list and so are not.
    QCOMPARE(f.state.expanded(), (QSet<int>{1, 2, 10}));
    QVERIFY(f.state.collapsedSections().isEmpty());
    QVERIFY(f.view->isExpanded(f.indexOf(10)));
}

void EngineTests::userSelectionReportsTheModifier_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("isModifierClick");
    QTest::newRow("plain") << Qt::KeyboardModifiers() << false;
    QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier) << true;
    // Only shift and control count as modifier clicks; alt and meta are reported like a plain
    // click.
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << false;
    QTest::newRow("meta") << Qt::KeyboardModifiers(Qt::MetaModifier) << false;
}

void EngineTests::userSelectionReportsTheModifier()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, isModifierClick);
    EngineFixture f;
    f.view->show();
    // The click is aimed at the row's position on screen, so the window has to be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
    f.engine.apply(TestTree::flat({1, 2}).snapshot(), ApplyMode::animated);
    // Starts empty, so a callback that never came can be told from one that reported false.
    std::optional<bool> reported;
    f.engine.onUserSelectionChange = [&](const QSet<int> &, bool modifier) { reported = modifier; };
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, modifiers, f.view->visualRect(f.indexOf(2)).center());
    QVERIFY(f.state.selection().contains(2));
    QCOMPARE(reported, std::optional<bool>(isModifierClick));
}

void EngineTests::boxesKeepTheNewestItem()
{
    TreeState<int> state;
    // Set up by hand because EngineFixture is tied to TestItem.
    OutlineEngine<CarryingItem> engine(state);
    QTreeView view;
    auto *model = new OutlineModel(&view);
    model->setView(&view);
    view.setModel(model);
    engine.bind(model);
    const auto snapshot = [](const QList<int> &childIDs) {
        QList<CarryingItem> children;
        for (int id : childIDs)
            children.append({id, std::nullopt});
        // The children are read from the item itself, so a box that held on to an old item would
        // show old children.
        return TreeSnapshot<CarryingItem>({CarryingItem{1, children}}, TreeSnapshot<CarryingItem>::member(&CarryingItem::children));
    };
    const auto childRows = [&] {
        QList<int> ids;
        const QModelIndex parent = model->indexFor(engine.node(1));
        for (int row = 0; row < model->rowCount(parent); ++row)
            ids.append(engine.item(model->boxAt(model->index(row, 0, parent)))->id);
        return ids;
    };
    // Both versions of item 1 compare equal, so equality alone cannot tell the engine to replace
    // the item in its box. It has to store the newest one regardless.
    engine.apply(snapshot({10}), ApplyMode::animated);
    // The folder is closed when its contents change: opening it shows the new ones.
    engine.apply(snapshot({10, 11}), ApplyMode::animated);
    view.expand(model->indexFor(engine.node(1)));
    QCOMPARE(childRows(), (QList<int>{10, 11}));
    // Now the folder is open, so row 10 has to disappear during the apply itself.
    engine.apply(snapshot({11}), ApplyMode::animated);
    QCOMPARE(childRows(), QList<int>{11});
}
