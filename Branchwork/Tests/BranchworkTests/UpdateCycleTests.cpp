/*
 * Checks how new data reaches the rows: shown at once the first time, by a full reload later, or
 * as an animated batch when the controller has announced a move. A test passes new sections to
 * update() and lets settle() run the deferred work. It then reads shown() together with the
 * coordinator's counters, which tell a reload from a batch. Nodes are compared by address to show
 * that an item keeps its node across updates. Time and timers belong to the fixture, so the quiet
 * window after a batch runs without waiting.
 */
#include "BranchworkTests.h"
#include "ListFixture.h"

#include <QScrollBar>

using Sections = QList<ZKSection<PathItem>>;

namespace {

// Wraps the items in a single section titled "Files", which is why the expected texts begin with
// "#Files[".
Sections filesSection(QList<PathItem> items)
{
    return {ZKSection<PathItem>(QString("Files"), std::move(items))};
}

} // namespace

// The first comparison has no settle() before it. The later update leaves the old rows in place
// until the event loop has run.
void UpdateCycleTests::firstDataIsShownAtOnceLaterDataAfterTheEventLoop()
{
    ListFixture fixture(filesSection({leaf("a"), leaf("b")}));
    QCOMPARE(fixture.shown(), QString("#Files[a b]"));

    fixture.update(filesSection({leaf("a"), leaf("b"), leaf("c")}));
    QCOMPARE(fixture.shown(), QString("#Files[a b]"));
    fixture.settle();
    QCOMPARE(fixture.shown(), QString("#Files[a b c]"));
    // The first display is not counted as a full reload, so the later data accounts for the one.
    QCOMPARE(fixture.coordinator().fullReloads(), 1);
}

// Sections equal to the current ones must cause no reload and keep the root nodes.
void UpdateCycleTests::unchangedDataRebuildsNothing()
{
    ListFixture fixture(filesSection({leaf("a")}));
    fixture.settle();
    OutlineBox *before = fixture.coordinator().rootNodes().first().get();
    // Equal content in newly made objects: the comparison goes by value, so this is no change.
    fixture.update(filesSection({leaf("a")}));
    fixture.settle();
    QCOMPARE(fixture.coordinator().fullReloads(), 0);
    QCOMPARE(fixture.coordinator().rootNodes().first().get(), before);
    // The selection is still pushed on every update.
    fixture.selection = {"a"};
    fixture.update();
    fixture.settle();
    QVERIFY(fixture.view()->selectionModel()->isSelected(fixture.indexOf("a")));
}

// Equal data after refresh() is reloaded all the same, and what the user had set up in the view
// must survive it.
void UpdateCycleTests::refreshReloadsAndKeepsExpansionCollapsedSectionsAndScroll()
{
    QList<PathItem> many;
    // Names are padded to two digits, f00 to f59. The number of rows gives the list enough height
    // to be scrolled.
    for (int index = 0; index < 60; ++index)
        many.append(leaf(QString("f%1").arg(index, 2, 10, QLatin1Char('0'))));
    Sections sections{ZKSection<PathItem>(QString("Top"), {folder("d", {leaf("d/x")})}),
                      ZKSection<PathItem>(QString("Shut"), {leaf("s")}), ZKSection<PathItem>(QString("Many"), many)};
    ListFixture fixture(sections);
    // The window is shown so that the view is laid out and the scroll bar can take the value 40.
    fixture.window->show();
    fixture.view()->expand(fixture.indexOf("d"));
    fixture.view()->collapse(fixture.sectionIndex(1));
    QVERIFY(fixture.list->model().collapsedSections().contains(AnyHashable(QString("Shut"))));
    fixture.view()->verticalScrollBar()->setValue(40);
    const QString before = fixture.shown();
    // Keeps the node's address, to check below that the reload used the same node again.
    auto *node = fixture.coordinator().objCache().value("d").get();

    fixture.controller.refresh();
    fixture.update();
    fixture.settle();
    QCOMPARE(fixture.coordinator().fullReloads(), 1);
    QCOMPARE(fixture.shown(), before);
    QVERIFY(fixture.shown().startsWith("#Top[d[d/x]] #Shut #Many["));
    QCOMPARE(fixture.view()->verticalScrollBar()->value(), 40);
    QCOMPARE(fixture.coordinator().objCache().value("d").get(), node);
}

// An untitled section puts its items at the top level. An empty section with only a title gets no
// row, while one with userInfo stays as "#Empty[]".
void UpdateCycleTests::rootPlacement()
{
    ListFixture fixture({ZKSection<PathItem>(std::nullopt, {leaf("r")}), ZKSection<PathItem>(QString("Gone"), {}),
                         ZKSection<PathItem>(QString("Empty"), {}, AnyHashable(1)),
                         ZKSection<PathItem>(QString("Kinds"), {folder("e"), leaf("l")})});
    QCOMPARE(fixture.shown(), QString("r #Empty[] #Kinds[e l]"));
    // An empty folder still claims to have children, so it can be expanded. Its row count is 0
    // even then.
    QVERIFY(fixture.model()->hasChildren(fixture.indexOf("e")));
    QVERIFY(!fixture.model()->hasChildren(fixture.indexOf("l")));
    fixture.view()->expand(fixture.indexOf("e"));
    QCOMPARE(fixture.model()->rowCount(fixture.indexOf("e")), 0);
}

// Both ways of applying a move, by reload and by animated batch, must end with the same rows,
// expansion and selection.
void UpdateCycleTests::remapCarriesExpansionAndSelection_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<Sections>("after");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QSet<QString>>("selectionAfter");

    const Sections renamed = filesSection({folder("n", {folder("n/b", {leaf("n/b/c")})}), leaf("z")});
    QTest::newRow("rename, reloaded") << false << "a" << "n" << renamed << "#Files[n[n/b[n/b/c]] z]"
                                      << QSet<QString>{"n/b/c"};
    QTest::newRow("rename, animated") << true << "a" << "n" << renamed << "#Files[n[n/b[n/b/c]] z]"
                                      << QSet<QString>{"n/b/c"};
    // "z" was a leaf and now becomes the parent of the moved folder, so its row has to turn into a
    // container during the batch.
    const Sections movedInto = filesSection({folder("z", {folder("z/a", {folder("z/a/b", {leaf("z/a/b/c")})})})});
    QTest::newRow("move into a former leaf, animated") << true << "a" << "z/a" << movedInto << "#Files[z[z/a[z/a/b[z/a/b/c]]]]"
                                                       << QSet<QString>{"z/a/b/c"};
}

// Moves the open folder "a" with the selected "a/b/c" inside, and checks that the open folders and
// the selection follow to the new ids.
void UpdateCycleTests::remapCarriesExpansionAndSelection()
{
    QFETCH(bool, animated);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(Sections, after);
    QFETCH(QString, shownAfter);
    QFETCH(QSet<QString>, selectionAfter);

    ListFixture fixture(filesSection({folder("a", {folder("a/b", {leaf("a/b/c")})}), leaf("z")}));
    fixture.view()->expand(fixture.indexOf("a"));
    fixture.view()->expand(fixture.indexOf("a/b"));
    fixture.selection = {"a/b/c"};
    fixture.update();
    fixture.settle();
    QVERIFY(fixture.view()->selectionModel()->isSelected(fixture.indexOf("a/b/c")));
    auto *moved = fixture.coordinator().objCache().value(from).get();

    // Only the folder itself is named. The ids below it follow by prefix: with "a" going to "n",
    // "a/b/c" becomes "n/b/c".
    fixture.controller.moveItems(QHash<QString, QString>{{from, to}}, animated);
    fixture.update(after);
    // The update takes the pending move out of the controller at once, before the deferred work,
    // so a later update cannot apply it again.
    QVERIFY(!fixture.controller.pendingMoveRemap());
    fixture.settle();
    QCOMPARE(fixture.shown(), shownAfter);
    QCOMPARE(fixture.selection, selectionAfter);
    QCOMPARE(fixture.list->model().selection(), selectionAfter);
    QVERIFY(fixture.view()->selectionModel()->isSelected(fixture.indexOf(*selectionAfter.cbegin())));
    // The node is the same object under its new id, which is how the row's identity outlives the
    // rename.
    QCOMPARE(fixture.coordinator().objCache().value(to).get(), moved);
    // A move is applied in one way or the other: one batch and no reload, or one reload and no
    // batch.
    QCOMPARE(fixture.coordinator().animatedBatches(), animated ? 1 : 0);
    QCOMPARE(fixture.coordinator().fullReloads(), animated ? 0 : 1);
    // The remapped ids reach the caller through the binding, and the handler for user changes is
    // not called.
    QVERIFY(fixture.handlerCalls.isEmpty());
}

// After an animated batch, reloads are held back for a while and then made up for by a single one.
void UpdateCycleTests::animatedMovePlaysABatchThenQuietWindowEndsInOneReload()
{
    Sections before{ZKSection<PathItem>(QString("One"), {leaf("a"), leaf("b")})};
    ListFixture fixture(before);
    // The move takes "a" into a section that appears with it.
    fixture.controller.moveItems(QHash<QString, QString>{{"a", "a2"}}, true);
    fixture.update({ZKSection<PathItem>(QString("One"), {leaf("b")}), ZKSection<PathItem>(QString("Two"), {leaf("a2")})});
    fixture.settle();
    QCOMPARE(fixture.coordinator().animatedBatches(), 1);
    QCOMPARE(fixture.shown(), QString("#One[b] #Two[a2]"));
    // The window ends 500 after the fixture's current clock value.
    QCOMPARE(*fixture.coordinator().suppressReloadUntil(), fixture.clock + 500);

    // Inside the quiet window a data change leaves the rows alone...
    fixture.clock += 100;
    fixture.update({ZKSection<PathItem>(QString("One"), {leaf("b"), leaf("c")}), ZKSection<PathItem>(QString("Two"), {leaf("a2")})});
    fixture.settle();
    QCOMPARE(fixture.shown(), QString("#One[b] #Two[a2]"));
    QCOMPARE(fixture.coordinator().fullReloads(), 0);
    // With 100 of the 500 gone, the timer is set for the remaining 400.
    QCOMPARE(fixture.pendingTimerDelay, 400);
    // ...a second change in the window adds no second reload...
    fixture.update({ZKSection<PathItem>(QString("One"), {leaf("b"), leaf("c"), leaf("d")}),
                    ZKSection<PathItem>(QString("Two"), {leaf("a2")})});
    fixture.settle();
    QCOMPARE(fixture.shown(), QString("#One[b] #Two[a2]"));

    // ...and when the window ends, one full reload shows the latest data.
    fixture.clock += 400;
    // The clock has reached the end of the window, so firing the timer does the postponed reload.
    // It shows "c" and "d" together, as both changes were waiting.
    fixture.fireTimer();
    QCOMPARE(fixture.coordinator().fullReloads(), 1);
    QCOMPARE(fixture.shown(), QString("#One[b c d] #Two[a2]"));
    QVERIFY(!fixture.pendingTimer);
}

// A move can be animated only from a row that is shown. Otherwise the update falls back to a
// reload.
void UpdateCycleTests::animatedMoveOfAnUnshownItemReloadsInstead()
{
    ListFixture fixture(filesSection({leaf("a")}));
    // "q" is not among the rows before the change.
    fixture.controller.moveItems(QHash<QString, QString>{{"q", "r"}}, true);
    fixture.update(filesSection({leaf("a"), leaf("r")}));
    fixture.settle();
    QCOMPARE(fixture.coordinator().animatedBatches(), 0);
    QCOMPARE(fixture.coordinator().fullReloads(), 1);
    QCOMPARE(fixture.shown(), QString("#Files[a r]"));
    // No batch was played, so no quiet window was opened and the next change can reload without
    // delay.
    QVERIFY(!fixture.coordinator().suppressReloadUntil());

    // An empty map is no move at all.
    fixture.controller.moveItems(QHash<QString, QString>{}, true);
    fixture.update(filesSection({leaf("a")}));
    fixture.settle();
    // Asking for animation with an empty map makes no difference: this update reloads like any
    // other data change and brings the count to 2.
    QCOMPARE(fixture.coordinator().fullReloads(), 2);
    QCOMPARE(fixture.shown(), QString("#Files[a]"));
}

// Once an item is gone from the sections, its node leaves the cache with the next applied update,
// so the cache does not grow with old ids.
void UpdateCycleTests::pruneKeepsOnlyReachableNodes()
{
    ListFixture fixture(filesSection({folder("a", {leaf("a/b")}), leaf("z")}));
    auto *z = fixture.coordinator().objCache().value("z").get();
    QVERIFY(z);
    fixture.update(filesSection({folder("a", {leaf("a/b")})}));
    fixture.settle();
    QVERIFY(!fixture.coordinator().objCache().contains("z"));
    fixture.update(filesSection({folder("a", {leaf("a/b")}), leaf("z")}));
    fixture.settle();
    QVERIFY(fixture.coordinator().objCache().value("z").get() != z);
}
