/*
 * Tests how windows and their layouts are stored and read back, and where window frames are placed
 * on the screens. The session tests write through WindowSessionStore and the engine store it hands
 * out, then compare what the API returns with the rows in the database. The assembly tests skip
 * the database and pass hand-made records to assemble, whose tree describe turns into a short
 * text. The frame tests are pure geometry: WindowFramePlacement gets a frame and the same two
 * screens each time.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/WindowFramePlacement.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QTest>

using namespace Zorvel;
using Panorel::ExternalTreeNode;

// QTest data columns hold metatypes, so the record vectors used with addColumn and QFETCH have to
// be declared. The macro has to stand outside any namespace, hence its place above the anonymous
// one.
Q_DECLARE_METATYPE(std::vector<Zorvel::SplitRecord>)
Q_DECLARE_METATYPE(std::vector<Zorvel::PaneRecord>)
Q_DECLARE_METATYPE(std::vector<Zorvel::TabRecord>)

namespace {

// Writes a tree as text, for example S10(P1[5,6*],P2[7-]): split 10 with panes 1 and 2, a star for
// the selected tab and a minus for a tab without a URL. Ids are cut to their last two characters
// read as a number, so test ids have to stay below 100.
QString describe(const std::optional<ExternalTreeNode> &node)
{
    if (!node)
        return QStringLiteral("none");
    if (node->isSplit()) {
        return QStringLiteral("S%1(%2,%3)")
            .arg(node->split().id.right(2).toInt())
            .arg(describe(node->split().first()), describe(node->split().second()));
    }
    QStringList tabs;
    for (const auto &t : node->pane().tabs)
        tabs << QString::number(t.id.right(2).toInt()) + (node->pane().selectedTabId == t.id ? "*" : "")
                + (t.url ? "" : "-");
    return QStringLiteral("P%1[%2]").arg(node->pane().id.right(2).toInt()).arg(tabs.join(','));
}

// Without a parent the row is a root. Parent and position are passed separately, so a test can
// also build combinations that the table would refuse.
SplitRecord splitRow(int n, std::optional<int> parent, std::optional<int> position)
{
    return {id(n), "L", parent ? std::optional(id(*parent)) : std::nullopt, position, "horizontal", 0.5};
}

PaneRecord paneRow(int n, std::optional<int> parent, std::optional<int> position)
{
    return {id(n), "L", parent ? std::optional(id(*parent)) : std::nullopt, position, false};
}

// The URL is taken as raw text, as the table holds it, so that a test can pass something that is
// not a URL.
TabRecord tabRow(int n, int pane, int position, bool selected = false, const QString &url = "file:///t.md")
{
    return {id(n), "L", id(pane), position, url, "T", std::nullopt, false, std::nullopt, selected};
}

} // namespace

void WindowSessionTests::positionsAndLastActive()
{
    Fixture f;
    WindowSessionStore store(f.db);
    // An empty database gives a default envelope, with no windows and no last active one.
    QVERIFY(store.envelope() == WindowSessionEnvelope{});
    const QUuid a = uuid(1), b = uuid(2), c = uuid(3), d = uuid(4);
    store.upsert(bareWindow(a));
    store.upsert(bareWindow(b));
    store.remove(b);
    store.upsert(bareWindow(c));
    // With a at 0 and b removed, c gets 1, the highest remaining position plus one.
    QCOMPARE(f.column("SELECT position FROM zorvel_layout_windows WHERE id = ?", {id(3)}), QStringList{"1"});
    store.remove(a);
    store.upsert(bareWindow(d));
    // Removing a leaves c at 1; positions are not closed up. Counting the windows would give d
    // position 1 as well, so the next position has to come from the highest one.
    QCOMPARE(f.column("SELECT position FROM zorvel_layout_windows WHERE id = ?", {id(4)}), QStringList{"2"});

    store.setLastActive(c);
    QCOMPARE(store.envelope().lastActiveID, c);
    QCOMPARE(store.envelope().windows.size(), 2);
    // Naming an unknown window still takes the flag from c, so no window is last active
    // afterwards.
    store.setLastActive(uuid(99));
    QVERIFY(!store.envelope().lastActiveID);

    // Two flagged rows: the later one in position order wins; a row with a bad id is left out.
    QVERIFY(f.accepts("UPDATE zorvel_layout_windows SET is_last_active = 1"));
    QVERIFY(f.accepts("INSERT INTO zorvel_layout_windows (id, position, is_last_active) VALUES ('bad', 9, 1)"));
    const WindowSessionEnvelope envelope = store.envelope();
    // Window d at position 2 beats c at 1. The row "bad" at 9 would come last, but its id cannot
    // be read and so it counts neither here nor among the windows.
    QCOMPARE(envelope.lastActiveID, d);
    QCOMPARE(envelope.windows.size(), 2);
}

void WindowSessionTests::upsertKeepsPositionAndFlag()
{
    Fixture f;
    WindowSessionStore store(f.db);
    const QUuid space = f.addSpace();
    store.upsert(bareWindow(uuid(1)));
    store.upsert({uuid(2), QRectF(10, 20, 800, 600), true, space});
    store.setLastActive(uuid(2));
    QCOMPARE(store.window(uuid(2)), (WindowSession{uuid(2), QRectF(10, 20, 800, 600), true, space}));

    // An upsert replaces frame, fullscreen state and workspace, clearing those that are not given.
    // Position and last-active flag are not part of WindowSession and have to survive.
    store.upsert({uuid(2), std::nullopt, false, std::nullopt});
    QCOMPARE(store.window(uuid(2)), bareWindow(uuid(2)));
    // The text "11" is position 1 followed by the flag 1.
    QCOMPARE(f.column("SELECT position || is_last_active FROM zorvel_layout_windows WHERE id = ?", {id(2)}),
             QStringList{"11"});
    QVERIFY(!store.window(uuid(3)));
}

void WindowSessionTests::setOperationsChangeOnlyWhatDiffers()
{
    Fixture f;
    WindowSessionStore store(f.db);
    const QUuid space = f.addSpace();
    store.upsert({uuid(1), QRectF(1, 2, 3, 4), true, space});
    // Setting a value that is already stored must not write at all, which the change counter
    // shows. The same goes for a window that has no row.
    const std::int64_t before = f.totalChanges();
    store.setFrame(uuid(1), QRectF(1, 2, 3, 4));
    store.setFullscreen(uuid(1), true);
    store.setActiveSpace(uuid(1), space);
    store.setFrame(uuid(2), QRectF(1, 2, 3, 4)); // no row: nothing is created
    store.setActiveSpace(uuid(2), std::nullopt);
    QCOMPARE(f.totalChanges(), before);

    store.setFrame(uuid(1), QRectF(5, 6, 7, 8));
    store.setFullscreen(uuid(1), false);
    store.setActiveSpace(uuid(1), std::nullopt);
    QCOMPARE(store.window(uuid(1)), (WindowSession{uuid(1), QRectF(5, 6, 7, 8), false, std::nullopt}));
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_windows"), 1);
}

void WindowSessionTests::layoutReadsBackWhatWasWritten()
{
    Fixture f;
    WindowSessionStore store(f.db);
    const QUuid window = uuid(1), space = f.addSpace();
    store.upsert(bareWindow(window));
    QVERIFY(!store.layout(window, space));

    // The encoded space, the fragment, the kind and the pinned flag are details that a careless
    // round trip would lose. The two splits below differ in direction and fraction so that
    // mixed-up values would show.
    Panorel::ExternalPaneNode first{id(1), {}, {tab(1), tab(2, "b.md", QUrl("file:///b%20c.md#intro"))}, id(2)};
    first.tabs[0].kind = "web";
    first.tabs[0].isPinned = true;
    const ExternalTreeNode tree =
        split(10, first, split(11, pane(2, {3}), pane(3, {4}, 4), "vertical", 0.3), "horizontal", 0.25);
    store.engineStore(window, space)->save(tree, id(3));

    QCOMPARE(store.layout(window, space), LayoutTree(tree, id(3)));
    // A layout is found by window and workspace together; changing either one finds nothing.
    QVERIFY(!store.layout(window, f.addSpace()));
    QVERIFY(!store.layout(uuid(2), space));

    // Panes without tabs are collapsed on reading; the focus is passed on as stored.
    store.engineStore(window, space)->save(split(10, pane(1, {}), pane(2, {})), id(2));
    // Both panes are empty, so the split gives way to pane 1. The focus still names pane 2, which
    // is no longer in the tree, so callers have to cope with an id they cannot find.
    QCOMPARE(store.layout(window, space), LayoutTree(pane(1, {}), id(2)));
}

void WindowSessionTests::rewritingATreeUpdatesInPlace()
{
    Fixture f;
    WindowSessionStore store(f.db);
    const QUuid window = uuid(1), space = f.addSpace();
    store.upsert(bareWindow(window));
    auto engine = store.engineStore(window, space);
    const ExternalTreeNode tree = split(10, pane(1, {1}), split(11, pane(2, {2}), pane(3, {3})));
    // The rowid lets the comparison tell an updated row from one inserted again under a new rowid.
    // The root has no position, and COALESCE keeps that NULL from turning its whole line into
    // NULL.
    const std::string rows = "SELECT rowid || ' ' || node_id || ' ' || COALESCE(position, '-') FROM "
                             "(SELECT rowid, node_id, position FROM zorvel_layout_split_nodes UNION ALL "
                             " SELECT rowid, node_id, position FROM zorvel_layout_pane_nodes UNION ALL "
                             " SELECT rowid, node_id, position FROM zorvel_layout_tab_nodes) ORDER BY 1";
    engine->save(tree, id(1));
    const QStringList first = f.column(rows);
    engine->save(tree, id(1));
    QCOMPARE(f.column(rows), first);

    // Pane 3 leaves (split 11 gives way to pane 2) and the two sides are swapped.
    engine->save(split(10, pane(2, {2}), pane(1, {1})), id(1));
    QCOMPARE(f.column("SELECT node_id || ' ' || position FROM zorvel_layout_pane_nodes ORDER BY position"),
             (QStringList{id(2) + " 0", id(1) + " 1"}));
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_split_nodes"), 1);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layout_tab_nodes"), 2);
    QCOMPARE(f.number("SELECT COUNT(*) FROM zorvel_layouts"), 1);
}

// The records need not obey the schema, so this covers what assemble does with rows that do not
// form a proper tree. An expected "none" means that it returns no tree at all.
void WindowSessionTests::assemblyEdgeCases_data()
{
    QTest::addColumn<std::vector<SplitRecord>>("splits");
    QTest::addColumn<std::vector<PaneRecord>>("panes");
    QTest::addColumn<std::vector<TabRecord>>("tabs");
    QTest::addColumn<QString>("expected");
    // Tabs 6 and 7 are both marked as selected; the first in position order wins.
    QTest::newRow("root pane with ordered tabs, first selected one")
        << std::vector<SplitRecord>{} << std::vector<PaneRecord>{paneRow(1, {}, {})}
        << std::vector<TabRecord>{tabRow(5, 1, 0), tabRow(6, 1, 1, true), tabRow(7, 1, 2, true)} << "P1[5,6*,7]";
    QTest::newRow("split with one child") << std::vector<SplitRecord>{splitRow(10, {}, {})}
                                          << std::vector<PaneRecord>{paneRow(1, 10, 0)} << std::vector<TabRecord>{}
                                          << "none";
    // A root split is chosen over a root pane even when it has no children and fails; there is no
    // second try with the pane.
    QTest::newRow("failing root split beats a root pane")
        << std::vector<SplitRecord>{splitRow(10, {}, {})} << std::vector<PaneRecord>{paneRow(1, {}, {})}
        << std::vector<TabRecord>{} << "none";
    // Pane 1 and split 11 both claim position 0 under split 10, and the split goes first. Under
    // split 11 position decides, not list order, so pane 3 comes before pane 2. Unlike reading a
    // layout, assemble keeps panes without tabs.
    QTest::newRow("equal positions put the split child first")
        << std::vector<SplitRecord>{splitRow(10, {}, {}), splitRow(11, 10, 0)}
        << std::vector<PaneRecord>{paneRow(1, 10, 0), paneRow(2, 11, 1), paneRow(3, 11, 0)}
        << std::vector<TabRecord>{} << "S10(S11(P3[],P2[]),P1[])";
    // Tab 5 stays but has no URL. Pane 2 names a parent 99 that is not among the splits, so it is
    // left out together with tab 6.
    QTest::newRow("tab whose url is not a URL, tabs of unreachable panes")
        << std::vector<SplitRecord>{} << std::vector<PaneRecord>{paneRow(1, {}, {}), paneRow(2, 99, 0)}
        << std::vector<TabRecord>{tabRow(5, 1, 0, false, "not a url"), tabRow(6, 2, 0)} << "P1[5-]";
}

void WindowSessionTests::assemblyEdgeCases()
{
    QFETCH(std::vector<SplitRecord>, splits);
    QFETCH(std::vector<PaneRecord>, panes);
    QFETCH(std::vector<TabRecord>, tabs);
    QFETCH(QString, expected);
    QCOMPARE(describe(WindowSessionStore::assemble(splits, panes, tabs)), expected);
}

void WindowSessionTests::frameOffTheScreensMovesOntoTheNearest_data()
{
    // Two screens side by side; the second is shorter.
    QTest::addColumn<QRectF>("stored");
    QTest::addColumn<QRectF>("applied");
    QTest::newRow("on the primary screen") << QRectF(100, 100, 800, 600) << QRectF(100, 100, 800, 600);
    // The frame spans x 1800 to 2600 and so lies on both screens; it may stay as it is.
    QTest::newRow("across both screens") << QRectF(1800, 50, 800, 600) << QRectF(1800, 50, 800, 600);
    QTest::newRow("filling the primary screen") << QRectF(0, 0, 1920, 1080) << QRectF(0, 0, 1920, 1080);
    // The nearest screen ends at x 3200, so a width of 800 puts the left edge at 2400.
    QTest::newRow("right of every screen") << QRectF(5000, 0, 800, 600) << QRectF(2400, 0, 800, 600);
    // Size is cut before position: 3000 by 2000 shrinks to the screen's 1920 by 1080, which leaves
    // 0, 0 as the only place.
    QTest::newRow("left of every screen and too large") << QRectF(-5000, 0, 3000, 2000) << QRectF(0, 0, 1920, 1080);
    QTest::newRow("title bar above the screen") << QRectF(200, -20, 800, 600) << QRectF(200, 0, 800, 600);
    // The second screen is 1024 high, so a height of 600 puts the top at 424. Measured against the
    // primary screen it would be 480.
    QTest::newRow("below the shorter screen") << QRectF(2000, 900, 800, 600) << QRectF(2000, 424, 800, 600);
    // Each direction is handled by itself: the height is cut to 1080 and the top moves to 0, while
    // x and width stay.
    QTest::newRow("taller than its screen") << QRectF(100, 40, 1500, 1140) << QRectF(100, 0, 1500, 1080);
}

void WindowSessionTests::frameOffTheScreensMovesOntoTheNearest()
{
    QFETCH(QRectF, stored);
    QFETCH(QRectF, applied);
    QCOMPARE(WindowFramePlacement::onScreen(stored, {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)}), applied);
}

void WindowSessionTests::newWindowsCascade_data()
{
    // Two screens side by side; the second is shorter.
    QTest::addColumn<QRectF>("from");
    QTest::addColumn<QRectF>("opened");
    const QSizeF size(800, 600);
    // Taken from the class so that the first two rows follow a changed step. The bottom row needs
    // a step above 10, since its window ends at 470 + 600 = 1070 on a screen 1080 high.
    const qreal step = WindowFramePlacement::cascadeStep;
    QTest::newRow("a step below and right") << QRectF(100, 100, 1000, 700) << QRectF(QPointF(100 + step, 100 + step), size);
    // Only the position of the old window counts; the new one gets the size passed in, not the
    // maximized size.
    QTest::newRow("from a maximized window") << QRectF(0, 0, 1920, 1080) << QRectF(QPointF(step, step), size);
    // Running over one edge resets both coordinates, so x goes back to 0 as well although there
    // was room to the right.
    QTest::newRow("past the bottom: back to the top left") << QRectF(300, 470, 800, 600) << QRectF(QPointF(0, 0), size);
    // This window already ends at 2400 + 800 = 3200, the right edge, so any step goes past it. The
    // new one starts over on the same screen, at x 1920, and not on the primary one.
    QTest::newRow("past the right edge of the second screen: its top left")
        << QRectF(2400, 100, 800, 600) << QRectF(QPointF(1920, 0), size);
}

void WindowSessionTests::newWindowsCascade()
{
    QFETCH(QRectF, from);
    QFETCH(QRectF, opened);
    QCOMPARE(WindowFramePlacement::cascaded(from, QSizeF(800, 600), {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)}),
             opened);
}

void WindowSessionTests::frameCoveringAScreenIsMaximized_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<bool>("covers");
    QTest::newRow("the primary screen") << QRectF(0, 0, 1920, 1080) << true;
    QTest::newRow("the second screen") << QRectF(1920, 0, 1280, 1024) << true;
    // One pixel is tolerated because rounding can shave it off. The next row is 20 and 80 pixels
    // short and counts as an ordinary window.
    QTest::newRow("a pixel short after rounding") << QRectF(0, 0, 1919, 1080) << true;
    QTest::newRow("a window on it") << QRectF(0, 0, 1900, 1000) << false;
    // This frame contains both screens in full and still does not count: it has to match a single
    // screen, not merely cover it.
    QTest::newRow("across both") << QRectF(0, 0, 3200, 1080) << false;
}

void WindowSessionTests::frameCoveringAScreenIsMaximized()
{
    QFETCH(QRectF, frame);
    QFETCH(bool, covers);
    QCOMPARE(WindowFramePlacement::coversScreen(frame, {QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)}), covers);
}
