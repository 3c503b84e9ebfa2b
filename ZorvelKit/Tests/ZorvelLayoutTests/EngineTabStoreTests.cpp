/*
 * Drives EngineTabStore with single edits and checks the resulting rows with SQL. Most tests start
 * from a Layout, which saves one known tree into a fresh in-memory database, so the expected
 * orders all refer to that tree and no test depends on another. Tests about writing nothing
 * compare the connection's count of changed rows before and after the calls. The last test goes
 * through PanorelController instead and compares the rows left by its edits with those of a
 * whole-tree save.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "Panorel/Public/PanorelController.h"

#include <QTest>

using namespace Zorvel;

namespace {

// A window with one stored layout: split 10 of pane 1 (tabs 1-4, 1 selected) and
// pane 2 (tabs 5, 6).
struct Layout {
    // The member order matters: sessions is built from f.db and space calls f.addSpace(), so f has
    // to be constructed before both.
    Fixture f;
    WindowSessionStore sessions{f.db};
    QUuid window = QUuid::createUuid();
    QUuid space = f.addSpace();
    std::shared_ptr<EngineTabStore> store;

    Layout()
    {
        sessions.upsert({window, std::nullopt, false, space});
        store = sessions.engineStore(window, space);
        // Creating the store writes no layout rows; this save does. It also sets the state
        // unchangedValuesWriteNothing repeats: pane 1 focused, tab 1 selected, and the divider at
        // the builder's default of 0.5.
        store->save(split(10, pane(1, {1, 2, 3, 4}, 1), pane(2, {5, 6}, 5)), id(1));
    }
};

} // namespace

// An operation is a verb followed by numbers: tab, pane and index for insert and move, or a list
// of tabs for remove. The other columns give the order expected in each pane afterwards.
void EngineTabStoreTests::positionArithmetic_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("pane1");
    QTest::addColumn<QString>("pane2");
    QTest::newRow("insert in the middle") << "insert 9 1 1" << "1,9,2,3,4" << "5,6";
    QTest::newRow("insert at the end") << "insert 9 1 4" << "1,2,3,4,9" << "5,6";
    // The index counts places after the tab is taken out: without tab 1 the pane is 2,3,4, and
    // index 2 lies between 3 and 4.
    QTest::newRow("move forward") << "move 1 1 2" << "2,3,1,4" << "5,6";
    QTest::newRow("move backward") << "move 4 1 1" << "1,4,2,3" << "5,6";
    QTest::newRow("move to its own place") << "move 2 1 1" << "1,2,3,4" << "5,6";
    QTest::newRow("move to the other pane") << "move 2 2 1" << "1,3,4" << "5,2,6";
    // The tab must not be lost between leaving its old pane and failing to enter pane 99, so pane
    // 1 keeps all four tabs in order.
    QTest::newRow("move to a missing pane is undone whole") << "move 2 99 0" << "1,2,3,4" << "5,6";
    QTest::newRow("remove first and third") << "remove 1 3" << "2,4" << "5,6";
    QTest::newRow("remove across panes") << "remove 4 5" << "1,2,3" << "6";
    QTest::newRow("remove unknown") << "remove 77" << "1,2,3,4" << "5,6";
}

void EngineTabStoreTests::positionArithmetic()
{
    QFETCH(QString, operation);
    QFETCH(QString, pane1);
    QFETCH(QString, pane2);
    Layout l;
    const QStringList words = operation.split(' ');
    QList<int> n;
    // Starts at 1 to skip the verb, so "move 1 1 2" gives n = {1, 1, 2}.
    for (qsizetype i = 1; i < words.size(); ++i)
        n << words[i].toInt();
    if (words[0] == "insert") {
        l.store->insert(tab(n[0]), id(n[1]), n[2]);
        // An inserted tab arrives unselected; selecting it is a separate call.
        QCOMPARE(l.f.column("SELECT is_selected FROM zorvel_layout_tab_nodes WHERE node_id = ?", {id(n[0])}),
                 QStringList{"0"});
    } else if (words[0] == "move") {
        l.store->move(tabID(n[0]), id(n[1]), n[2]);
    } else {
        QList<Panorel::TabID> tabs;
        for (int t : n)
            tabs << tabID(t);
        l.store->remove(tabs);
    }
    // Both panes are compared for every row, so a gap left in the pane a tab came from fails the
    // test too.
    QCOMPARE(l.f.paneOrder(1), pane1);
    QCOMPARE(l.f.paneOrder(2), pane2);
}

void EngineTabStoreTests::unchangedValuesWriteNothing()
{
    Layout l;
    // SQLite counts a row as changed even when an UPDATE sets the value it already had, so the
    // store has to compare before it writes to keep this number still.
    const std::int64_t before = l.f.totalChanges();
    l.store->move(tabID(3), id(1), 2);
    // tab(2) builds the title "Tab 2" and no URL, which is what pane() stored for it.
    l.store->update(tab(2));
    l.store->select(tabID(1), id(1));
    l.store->focus(id(1));
    l.store->setDivider(id(10), 0.5);
    l.store->remove({});
    l.store->update(tab(77)); // no row: nothing is inserted
    QCOMPARE(l.f.totalChanges(), before);

    // Real changes through the same methods must still reach the rows, which rules out a store
    // that passes the checks above by ignoring the calls.
    l.store->setDivider(id(10), 0.3);
    l.store->update(tab(2, "Renamed", file("/a/b.md")));
    QCOMPARE(l.f.column("SELECT divider_position FROM zorvel_layout_split_nodes"), QStringList{"0.3"});
    QCOMPARE(l.f.column("SELECT title || ' ' || url FROM zorvel_layout_tab_nodes WHERE node_id = ?", {id(2)}),
             QStringList{"Renamed file:///a/b.md"});
}

void EngineTabStoreTests::insertTakesOverARowOfAnotherLayoutWithItsHistory()
{
    Layout l;
    const QUuid otherSpace = l.f.addSpace();
    auto other = l.sessions.engineStore(l.window, otherSpace);
    other->save(pane(3, {20}), id(3));
    l.store->history()->replace({file("/x.md"), file("/y.md")}, 1, tabID(2));

    // Tab 2 already has a row in pane 1 of the first layout. The insert moves it to pane 3, and
    // the tabs left behind close up to 1,3,4.
    other->insert(tab(2), id(3), 0);
    QCOMPARE(l.f.paneOrder(3), QString("2,20"));
    QCOMPARE(l.f.paneOrder(1), QString("1,3,4"));
    // The two entries and the cursor on the second one (index 1) must survive the change of
    // layout.
    QCOMPARE(l.store->history()->entries(tabID(2)).size(), 2);
    QCOMPARE(l.store->history()->cursor(tabID(2)), 1);
}

void EngineTabStoreTests::failedInsertLeavesNothing()
{
    Layout l;
    // The refusal must stay inside the store: an exception leaving insert would fail this test.
    l.store->insert(tab(9), id(404), 0); // no such pane: the tab table's key refuses it
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes WHERE node_id = ?", {id(9)}), 0);
    QCOMPARE(l.f.paneOrder(1), QString("1,2,3,4"));
}

void EngineTabStoreTests::selectionAndFocus()
{
    Layout l;
    l.store->select(tabID(3), id(1));
    QCOMPARE(l.f.column("SELECT node_id FROM zorvel_layout_tab_nodes WHERE parent_id = ? AND is_selected", {id(1)}),
             QStringList{id(3)});
    // No tab means clearing the selection of the named pane only, so pane 2 keeps tab 5 selected.
    l.store->select(std::nullopt, id(1));
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes WHERE parent_id = ? AND is_selected", {id(1)}), 0);
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes WHERE parent_id = ? AND is_selected", {id(2)}), 1);

    // Pane 1 was saved as focused, so focusing pane 2 also has to clear the old flag; the query
    // expects a single focused row.
    l.store->focus(id(2));
    QCOMPARE(l.f.column("SELECT node_id FROM zorvel_layout_pane_nodes WHERE is_focused"), QStringList{id(2)});
    l.store->focus(std::nullopt);
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_pane_nodes WHERE is_focused"), 0);
}

void EngineTabStoreTests::replaceSplitsAndCollapses()
{
    Layout l;
    // Pane 2 is split: it keeps its row and tabs under the new split 11, beside new pane 3.
    l.store->replace(id(2), split(11, pane(2, {5, 6}), pane(3, {}), "vertical"), id(3));
    QCOMPARE(l.f.column("SELECT parent_id || ' ' || position FROM zorvel_layout_pane_nodes WHERE node_id = ?", {id(2)}),
             QStringList{id(11) + " 0"});
    // Split 11 takes the place pane 2 had under split 10, position 1, while pane 2 becomes its
    // first child at position 0.
    QCOMPARE(l.f.column("SELECT parent_id || ' ' || position FROM zorvel_layout_split_nodes WHERE node_id = ?", {id(11)}),
             QStringList{id(10) + " 1"});
    QCOMPARE(l.f.paneOrder(2), QString("5,6"));
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_pane_nodes"), 3);

    // Split 10 collapses into pane 1: split 11 and panes 2, 3 go with their tabs.
    l.store->history()->push(file("/h.md"), tabID(5));
    l.store->replace(id(10), pane(1, {1, 2, 3, 4}), id(1));
    // Pane 1 was a child of split 10 and is now the root, whose null parent the query turns into
    // "root".
    QCOMPARE(l.f.column("SELECT node_id || ' ' || COALESCE(parent_id, 'root') FROM zorvel_layout_pane_nodes"),
             QStringList{id(1) + " root"});
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_split_nodes"), 0);
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes"), 4);
    // Tab 5 had been given a history entry, so this shows that history rows go along with their
    // tab.
    QCOMPARE(l.f.number("SELECT COUNT(*) FROM zorvel_layout_tab_history"), 0);
}

void EngineTabStoreTests::replaceIgnoresNodesOfOtherLayouts()
{
    Layout l;
    auto other = l.sessions.engineStore(l.window, l.f.addSpace());
    const std::int64_t before = l.f.totalChanges();
    // Pane 2 exists but belongs to the first layout, and 404 exists nowhere. Neither call may
    // write a row, not even the replacement pane 8.
    other->replace(id(2), pane(8, {}), std::nullopt);
    other->replace(id(404), pane(8, {}), std::nullopt);
    QCOMPARE(l.f.totalChanges(), before);
}

void EngineTabStoreTests::engineStoreHandsOutStoredOrNewLayout()
{
    Layout l;
    const QString stored = l.store->layout().layoutID;
    QCOMPARE(l.sessions.engineStore(l.window, l.space)->layout().layoutID, stored);

    const QUuid space = l.f.addSpace();
    const std::int64_t before = l.f.totalChanges();
    auto fresh = l.sessions.engineStore(l.window, space);
    QVERIFY(fresh->layout().layoutID != stored);
    QCOMPARE(l.f.totalChanges(), before); // nothing is written until the first save
    // Stores of different layouts share the tab history, so a tab can keep its entries when it
    // moves between them.
    QCOMPARE(fresh->history(), l.store->history());
}

void EngineTabStoreTests::engineEditsMatchAWholeTreeSave()
{
    Fixture f;
    WindowSessionStore sessions(f.db);
    const QUuid window = QUuid::createUuid(), space = f.addSpace();
    sessions.upsert(bareWindow(window));
    Panorel::PanorelController controller(Panorel::PanorelConfiguration::defaultConfiguration(),
                                          sessions.engineStore(window, space));
    // The first save puts the tree's rows in place, which the edits below then change one by one.
    controller.saveLayout();

    // Every edit reaches the store as a single-row change.
    const auto a = controller.createTab({.title = "a.md", .url = file("/n/a.md")});
    const auto b = controller.createTab({.title = "b.md", .url = file("/n/b.md")});
    const auto c = controller.createTab({.title = "c.md", .url = file("/n/c.md"), .isPinned = true});
    // The ids are dereferenced below; QVERIFY leaves the test here if one is missing.
    QVERIFY(a && b && c);
    const auto right = controller.splitPane(std::nullopt, Panorel::SplitOrientation::Horizontal, *b);
    QVERIFY(right);
    const auto d = controller.createTab({.title = "d.md", .url = file("/n/d.md"), .inPane = right});
    controller.navigate(*d, file("/n/e.md"));
    controller.moveTab(*a, *right, 0);
    controller.reorderTab(*a, 2);
    controller.updateTab(*c, {.title = QString("pinned")});
    controller.closeTab(*b);
    controller.splitPane(*right, Panorel::SplitOrientation::Vertical, std::optional<Panorel::Tab>(), true);
    // Read before the next save, so this holds what the single edits alone have written.
    const std::optional<LayoutTree> incremental = sessions.layout(window, space);
    QVERIFY(incremental);

    controller.saveLayout();
    // Saving the whole tree again must give an equal layout; an edit that missed a row or wrote a
    // wrong position would show up as a difference.
    QCOMPARE(sessions.layout(window, space), incremental);
    QCOMPARE(sessions.processTabStore()->history().entries(*d), (QList<QUrl>{file("/n/d.md"), file("/n/e.md")}));

    Panorel::PanorelController restored;
    // The stored tree must also be good enough to build a second controller from, with the same
    // number of tabs.
    QVERIFY(restored.restoreTree(incremental->tree(), incremental->focusedPaneId()));
    QCOMPARE(restored.allTabIds().size(), controller.allTabIds().size());
}
