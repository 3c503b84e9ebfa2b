/*
 * Checks the layout tables themselves: that their migration runs after the workspace one, which
 * rows their constraints let in, and what a delete takes with it. Except for the migration test,
 * each test builds a fresh Fixture, fills it through seed, and then sends raw SQL through
 * f.accepts, which reports whether the statement went through. What is left is read back with
 * f.number and f.column. The stores play no part, so a failure here points at the schema and not
 * at the code that writes to it.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelLayout/WindowSessionStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QTest>

using namespace Zorvel;

namespace {

// A workspace "S1", a window "W1" with layouts "L1" (split s1 of panes p1, p2, a tab
// t1 in p1 with one history entry) and "L2" (root split s2).
void seed(Fixture &f)
{
    // Parents go in before children: workspace, window, layouts, splits, panes, tab, history. Each
    // row refers to one inserted above it, so another order could break a foreign key.
    f.db->write([](DatabaseConnection &c) {
        c.executeScript("INSERT INTO zorvel_spaces (id, name, icon, position) VALUES ('S1', 'S', 'folder', 0);"
                        "INSERT INTO zorvel_layout_windows (id, position, active_space_id) VALUES ('W1', 0, 'S1');"
                        "INSERT INTO zorvel_layouts VALUES ('L1', 'W1', 'S1'), ('L2', 'W1', 'S1');"
                        "INSERT INTO zorvel_layout_split_nodes VALUES ('s1', 'L1', NULL, NULL, 'horizontal', 0.5),"
                        "    ('s2', 'L2', NULL, NULL, 'vertical', 0.5);"
                        "INSERT INTO zorvel_layout_pane_nodes VALUES ('p1', 'L1', 's1', 0, 1), ('p2', 'L1', 's1', 1, 0);"
                        "INSERT INTO zorvel_layout_tab_nodes (node_id, layout_id, parent_id, position, title)"
                        "    VALUES ('t1', 'L1', 'p1', 0, 'T');"
                        "INSERT INTO zorvel_layout_tab_history VALUES ('t1', 0, 'file:///a.md');");
    });
}

} // namespace

void SchemaTests::openerRegistersLayoutMigrationLast()
{
    // The layout migration is handed in through the callback and has to land behind those the
    // opener registers itself. The layout tables refer to zorvel_spaces, which has to exist first.
    const auto writer = ZorvelDatabase::open(std::nullopt, [](DatabaseMigrator &m) { LayoutSchema::registerMigrations(m); });
    const QStringList applied = DatabaseMigrator::appliedIdentifiers(*writer);
    // The count covers the opener's migrations together with the layout ones, so adding a
    // migration to either side means changing this number.
    QCOMPARE(applied.size(), 5);
    QCOMPARE(applied.last(), QStringLiteral("zorvel-layout-v1"));
    QVERIFY(applied.indexOf("zorvel-workspace-v1") < applied.indexOf("zorvel-layout-v1"));
}

// Each row is one INSERT tried against the seeded database, and whether it must be accepted. The
// ids W2, p9, s9, t9 and L3 are not in the seed, so a refusal does not come from a duplicate id.
void SchemaTests::constraints_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("window without frame") << "INSERT INTO zorvel_layout_windows (id, position) VALUES ('W2', 1)" << true;
    QTest::newRow("window with whole frame")
        << "INSERT INTO zorvel_layout_windows (id, position, frame_x, frame_y, frame_width, frame_height)"
           " VALUES ('W2', 1, 0, 0, 800, 600)"
        << true;
    // Three of the four frame columns are set. A frame is stored whole or not at all.
    QTest::newRow("window with part of a frame")
        << "INSERT INTO zorvel_layout_windows (id, position, frame_x, frame_y, frame_width)"
           " VALUES ('W2', 1, 0, 0, 800)"
        << false;
    QTest::newRow("window of a missing workspace")
        << "INSERT INTO zorvel_layout_windows (id, position, active_space_id) VALUES ('W2', 1, 'S404')" << false;
    // Parent and position belong together: both set for a child, both NULL for a root. This row
    // and the next each break one half of that rule.
    QTest::newRow("split with parent but no position")
        << "INSERT INTO zorvel_layout_split_nodes VALUES ('s9', 'L1', 's1', NULL, 'vertical', 0.5)" << false;
    QTest::newRow("pane with position but no parent")
        << "INSERT INTO zorvel_layout_pane_nodes VALUES ('p9', 'L1', NULL, 0, 0)" << false;
    // A split has two children, at positions 0 and 1. Position 2 is free under s1, so it is the
    // range that refuses this row.
    QTest::newRow("pane at position 2") << "INSERT INTO zorvel_layout_pane_nodes VALUES ('p9', 'L1', 's1', 2, 0)" << false;
    // L1 already has the root split s1, yet a second root is accepted. The schema does not limit a
    // layout to one root; WindowSessionStore::assemble decides which root counts.
    QTest::newRow("root pane") << "INSERT INTO zorvel_layout_pane_nodes VALUES ('p9', 'L1', NULL, NULL, 0)" << true;
    // Both L2 and s1 exist, but s1 belongs to L1. The parent reference has to match on the layout
    // as well as on the node id.
    QTest::newRow("pane under a split of another layout")
        << "INSERT INTO zorvel_layout_pane_nodes VALUES ('p9', 'L2', 's1', 0, 0)" << false;
    QTest::newRow("split under a split of another layout")
        << "INSERT INTO zorvel_layout_split_nodes VALUES ('s9', 'L2', 's1', 0, 'vertical', 0.5)" << false;
    QTest::newRow("tab in a pane of another layout")
        << "INSERT INTO zorvel_layout_tab_nodes (node_id, layout_id, parent_id, position, title)"
           " VALUES ('t9', 'L2', 'p1', 0, 'T')"
        << false;
    QTest::newRow("tab in a missing pane")
        << "INSERT INTO zorvel_layout_tab_nodes (node_id, layout_id, parent_id, position, title)"
           " VALUES ('t9', 'L1', 'p404', 0, 'T')"
        << false;
    // The seed already holds position 0 for t1.
    QTest::newRow("history position taken")
        << "INSERT INTO zorvel_layout_tab_history VALUES ('t1', 0, 'file:///b.md')" << false;
    // Gaps have to be allowed because a push after dropped entries continues from the old last
    // position, leaving for example 0 and 3.
    QTest::newRow("history with a gap") << "INSERT INTO zorvel_layout_tab_history VALUES ('t1', 7, 'file:///b.md')"
                                        << true;
    QTest::newRow("second layout of one window and workspace")
        << "INSERT INTO zorvel_layouts VALUES ('L3', 'W1', 'S1')" << true;
}

void SchemaTests::constraints()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    // QTest calls this once per data row, so each statement meets a newly seeded database and rows
    // accepted earlier cannot disturb it.
    Fixture f;
    seed(f);
    QCOMPARE(f.accepts(sql.toStdString()), accepted);
}

void SchemaTests::deletingAWindowTakesEverythingBelowIt()
{
    Fixture f;
    seed(f);
    QVERIFY(f.accepts("DELETE FROM zorvel_layout_windows WHERE id = 'W1'"));
    // The tables are listed from the top of the chain to the bottom; one missing cascade leaves
    // rows behind in some table below it.
    for (const char *table : {"zorvel_layouts", "zorvel_layout_split_nodes", "zorvel_layout_pane_nodes",
                              "zorvel_layout_tab_nodes", "zorvel_layout_tab_history"})
        QCOMPARE(f.number("SELECT COUNT(*) FROM " + std::string(table)), 0);
}

void SchemaTests::deletingAWorkspaceTakesItsLayoutsAndKeepsWindows()
{
    Fixture f;
    seed(f);
    QVERIFY(f.accepts("DELETE FROM zorvel_spaces WHERE id = 'S1'"));
    // The window stays and merely loses its active workspace. COALESCE turns the NULL into text
    // that can be compared, and the single result row also shows that W1 is still there.
    QCOMPARE(f.column("SELECT COALESCE(active_space_id, 'NULL') FROM zorvel_layout_windows"), QStringList{"NULL"});
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layouts"), 0);
    // History is the lowest level, below layout, pane and tab, so an empty table here means the
    // cascade ran all the way down.
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_history"), 0);
}

void SchemaTests::deletingASplitCascadesButKeepsMovedPanes()
{
    Fixture f;
    seed(f);
    // p2 is moved to the root before its split goes; p1 goes with it, taking t1 and its history.
    QVERIFY(f.accepts("UPDATE zorvel_layout_pane_nodes SET parent_id = NULL, position = NULL WHERE node_id = 'p2'"));
    // Only nodes still under s1 at this moment go with it. Code that removes a split but keeps one
    // of its panes must therefore move the pane first.
    QVERIFY(f.accepts("DELETE FROM zorvel_layout_split_nodes WHERE node_id = 's1'"));
    QCOMPARE(f.column("SELECT node_id FROM zorvel_layout_pane_nodes"), QStringList{"p2"});
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes"), 0);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_history"), 0);
}
