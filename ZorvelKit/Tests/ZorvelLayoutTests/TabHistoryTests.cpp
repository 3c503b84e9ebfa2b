/*
 * Tests tab histories and the rewriting or purging of file URLs when files move or disappear. Each
 * test starts from Histories, which sets up one window with a loaded layout, and then drives the
 * history store directly or goes through EngineTabStore::rewrite and purge, which also touch tab
 * rows. Results are checked twice over: through the API and in the database rows. Two distinctions
 * run through the tests: a cursor is an index in the API but a row position in the table, and
 * layouts with a live store are treated differently from unloaded ones when purging.
 */
#include "Fixture.h"
#include "LayoutTests.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/WindowSessionStore.h"

#include <QTest>

using namespace Zorvel;
using Panorel::ExternalPaneNode;
using Panorel::ResourceScope;
using Panorel::TabID;

namespace {

QUrl entry(const QString &name)
{
    return file("/h/" + name + ".md");
}

// The reverse of entry: the last three characters, ".md", are cut off, so /h/a.md reads as "a".
QStringList names(const QList<QUrl> &urls)
{
    QStringList result;
    for (const QUrl &url : urls)
        result << url.fileName().chopped(3);
    return result;
}

// One window; `store` holds a loaded layout with pane 1 and tab 1.
struct Histories {
    // Members are built in this order, and sessions takes f.db, so the fixture has to stay above
    // it. The store is held here for the life of the struct, which keeps its layout loaded.
    Fixture f;
    WindowSessionStore sessions{f.db};
    QUuid window = QUuid::createUuid();
    std::shared_ptr<EngineTabStore> store;
    Panorel::TabHistoryStore *history = nullptr;

    Histories()
    {
        // The window row has to exist before a layout can refer to it, and the save has to come
        // before any history call because the cursor is kept in the row of tab 1.
        sessions.upsert({window, std::nullopt, false, std::nullopt});
        store = sessions.engineStore(window, f.addSpace());
        store->save(pane(1, {1}, 1), id(1));
        history = store->history();
    }

    // Saves a layout of one pane with the given tabs; the store is released unless kept.
    std::shared_ptr<EngineTabStore> layout(int paneNumber, const QList<Panorel::ExternalTab> &tabs, bool keep)
    {
        // Every call adds a workspace of its own, so this layout is separate from the one in store
        // although both belong to the same window.
        auto other = sessions.engineStore(window, f.addSpace());
        other->save(ExternalPaneNode{id(paneNumber), {}, tabs, std::nullopt}, std::nullopt);
        // Returning nullptr lets the local pointer go at the end of the call. That is what makes
        // the layout an unloaded one for the rewrite and purge tests.
        return keep ? other : nullptr;
    }

    QString tabRow(int n) const
    {
        // In SQL, joining NULL with text gives NULL, so a missing URL is spelled out to keep the
        // title readable. No row at all comes back as "gone".
        const QStringList rows = f.column(
            "SELECT COALESCE(url, 'NULL') || ' ' || title FROM zorvel_layout_tab_nodes WHERE node_id = ?", {id(n)});
        return rows.isEmpty() ? QStringLiteral("gone") : rows.front();
    }
};

} // namespace

void TabHistoryTests::pushKeepsCursorAsPosition()
{
    Histories h;
    for (const char *name : {"a", "b", "c"})
        h.history->push(entry(name), tabID(1));
    QCOMPARE(names(h.history->entries(tabID(1))), (QStringList{"a", "b", "c"}));
    QCOMPARE(h.history->cursor(tabID(1)), 2);

    // Comparing the connection's change counter shows that nothing was written, which comparing
    // the entries alone could not.
    const std::int64_t before = h.f.totalChanges();
    h.history->push(entry("c"), tabID(1)); // already current
    QCOMPARE(h.f.totalChanges(), before);

    h.history->setCursor(0, tabID(1));
    h.history->push(entry("d"), tabID(1)); // drops b and c; the new entry gets the old last position + 1
    QCOMPARE(names(h.history->entries(tabID(1))), (QStringList{"a", "d"}));
    QCOMPARE(h.f.column("SELECT position FROM zorvel_layout_tab_history ORDER BY position"), (QStringList{"0", "3"}));
    // The table keeps the position of the current row, 3, while the API below gives its index
    // among the two remaining entries, 1.
    QCOMPARE(h.f.column("SELECT history_cursor FROM zorvel_layout_tab_nodes"), QStringList{"3"});
    QCOMPARE(h.history->cursor(tabID(1)), 1);
}

void TabHistoryTests::pushTrimsToFifty()
{
    Histories h;
    for (int i = 0; i < 51; ++i)
        h.history->push(entry(QString::number(i)), tabID(1));
    // The 51 pushes take positions 0 to 50 and the oldest entry is dropped. The remaining rows
    // keep their positions, so the last one has index 49 but stored position 50.
    const QStringList kept = names(h.history->entries(tabID(1)));
    QCOMPARE(kept.size(), 50);
    QCOMPARE(kept.first(), QString("1"));
    QCOMPARE(kept.last(), QString("50"));
    QCOMPARE(h.history->cursor(tabID(1)), 49);
    QCOMPARE(h.f.column("SELECT history_cursor FROM zorvel_layout_tab_nodes"), QStringList{"50"});
}

// Here "expected" is the index the API returns and "stored" the column value as text. They agree
// because replace numbers its rows from 0.
void TabHistoryTests::replaceClampsCursor_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("stored");
    // With three entries the last index is 2, so 7 is pulled back to 2 and -1 is raised to 0.
    // Without entries there is nothing to point at: the API gives -1 and the column holds NULL.
    QTest::newRow("beyond the end") << 3 << 7 << 2 << "2";
    QTest::newRow("negative") << 3 << -1 << 0 << "0";
    QTest::newRow("empty") << 0 << 0 << -1 << "NULL";
}

void TabHistoryTests::replaceClampsCursor()
{
    QFETCH(int, count);
    QFETCH(int, cursor);
    QFETCH(int, expected);
    QFETCH(QString, stored);
    Histories h;
    // This earlier entry shows that replace discards what was there; had it stayed, the count
    // below would be one too high.
    h.history->push(entry("old"), tabID(1));
    QList<QUrl> entries;
    for (int i = 0; i < count; ++i)
        entries << entry(QString::number(i));
    h.history->replace(entries, cursor, tabID(1));
    QCOMPARE(h.history->entries(tabID(1)).size(), count);
    QCOMPARE(h.history->cursor(tabID(1)), expected);
    QCOMPARE(h.f.column("SELECT COALESCE(history_cursor, 'NULL') FROM zorvel_layout_tab_nodes"), QStringList{stored});

    // Seeding may act only on a tab without entries, so "seed" turns up in the "empty" row and in
    // neither of the others.
    h.history->seedIfEmpty({entry("seed")}, 0, tabID(1));
    QCOMPARE(names(h.history->entries(tabID(1))).contains("seed"), count == 0);
}

void TabHistoryTests::removeEntryMovesCursor_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("expected");
    const QStringList abc{"a", "b", "c"};
    // Removing the current entry steps back to the one before it, from index 2 to 1. At index 0
    // there is none before, so the next row stays at 0, which is then "b".
    QTest::newRow("current goes back one") << abc << 2 << 2 << QStringList{"a", "b"} << 1;
    QTest::newRow("current first goes to new first") << abc << 0 << 0 << QStringList{"b", "c"} << 0;
    // "c" stays current, but its index drops from 2 to 1 because an entry before it went.
    QTest::newRow("other entry keeps the current one") << abc << 2 << 0 << QStringList{"b", "c"} << 1;
    QTest::newRow("only entry leaves no cursor") << QStringList{"a"} << 0 << 0 << QStringList{} << -1;
}

void TabHistoryTests::removeEntryMovesCursor()
{
    QFETCH(QStringList, entries);
    QFETCH(int, cursor);
    QFETCH(int, removed);
    QFETCH(QStringList, left);
    QFETCH(int, expected);
    Histories h;
    QList<QUrl> urls;
    for (const QString &name : entries)
        urls << entry(name);
    h.history->replace(urls, cursor, tabID(1));
    h.history->removeEntry(removed, tabID(1));
    QCOMPARE(names(h.history->entries(tabID(1))), left);
    QCOMPARE(h.history->cursor(tabID(1)), expected);
}

void TabHistoryTests::outOfRangeIndexesDoNothing()
{
    Histories h;
    // Two entries make 0 and 1 the valid indexes; the calls below try the first value outside on
    // either side.
    h.history->replace({entry("a"), entry("b")}, 1, tabID(1));
    const std::int64_t before = h.f.totalChanges();
    h.history->setCursor(2, tabID(1));
    h.history->setCursor(-1, tabID(1));
    h.history->removeEntry(2, tabID(1));
    h.history->removeEntry(-1, tabID(1));
    h.history->setCursor(0, tabID(99)); // a tab without history
    QCOMPARE(h.f.totalChanges(), before);
    QCOMPARE(h.history->cursor(tabID(1)), 1);
}

void TabHistoryTests::subtreeRewriteLeavesSiblingsWithSharedPrefix()
{
    Histories h;
    h.store->save(pane(1, {1}), id(1));
    // Tab 1 needs a URL inside the subtree so that its row, and not just its history, shows the
    // rewrite.
    h.store->update(tab(1, "x.md", file("/a/b/x.md")));
    h.history->replace({file("/a/b/x.md"), file("/a/bc/y.md")}, 0, tabID(1));
    // Tabs of a layout that is not loaded are rewritten too.
    h.layout(2, {tab(2, "x.md", file("/a/bc/x.md")), tab(3, "b", file("/a/b")), tab(4, "z.md", file("/a/b/z.md"))},
             false);

    // The scope matches whole path segments: /a/b and what lies below it, but not /a/bc, which
    // merely starts with the same letters.
    const QSet<TabID> changed = h.store->rewrite(ResourceScope::subtree("/a/b"), "/c/d");
    // The result names tabs whose history changed. Tabs 3 and 4 get new URLs too but have no
    // history entry in the scope, so they are not in it.
    QCOMPARE(changed, QSet<TabID>{tabID(1)});
    QCOMPARE(h.tabRow(1), QString("file:///c/d/x.md x.md"));
    QCOMPARE(h.tabRow(2), QString("file:///a/bc/x.md x.md"));
    // The root of the subtree matches as well. With no path left below it, its URL ends in a
    // slash.
    QCOMPARE(h.tabRow(3), QString("file:///c/d/ b"));
    QCOMPARE(h.tabRow(4), QString("file:///c/d/z.md z.md"));
    const QList<QUrl> history = h.history->entries(tabID(1));
    QCOMPARE(history, (QList<QUrl>{QUrl("file:///c/d/x.md"), QUrl("file:///a/bc/y.md")}));
}

void TabHistoryTests::exactRewriteRenamesMatchingTitles()
{
    Histories h;
    // Both tabs show the same file, but only the first is titled with the file name. That title
    // follows the rename to "m.md", while the title "n" is left alone.
    h.layout(2, {tab(2, "n.md", file("/a/n.md")), tab(3, "n", file("/a/n.md"))}, false);
    QVERIFY(h.store->rewrite(ResourceScope::exact("/a/n.md"), "/a/m.md").isEmpty()); // no history changed
    QCOMPARE(h.tabRow(2), QString("file:///a/m.md m.md"));
    QCOMPARE(h.tabRow(3), QString("file:///a/m.md n"));
}

void TabHistoryTests::purgeStepsBackOrRemovesTabsOfUnloadedLayouts()
{
    Histories h;
    h.layout(2, {tab(2, "gone.md", file("/gone.md")), tab(3, "gone.md", file("/gone.md")), tab(4, "o", file("/o.md"))},
             false);
    // History calls go by tab id, so the store's history also serves tabs of the layout that was
    // just released.
    h.history->replace({file("/gone.md"), file("/keep.md"), file("/gone.md")}, 2, tabID(2));
    h.history->replace({file("/gone.md")}, 0, tabID(3));

    // Tab 2 loses entries 0 and 2 and falls back to keep.md, now at index 0, and its row takes
    // over that URL and title. Tab 3 has nothing to fall back to, so its row is removed.
    const QSet<TabID> changed = h.store->purge(ResourceScope::exact("/gone.md"));
    QCOMPARE(changed, QSet<TabID>{tabID(2)}); // its older entry of the file went
    QCOMPARE(h.tabRow(2), QString("file:///keep.md keep.md"));
    QCOMPARE(h.history->entries(tabID(2)), QList<QUrl>{QUrl("file:///keep.md")});
    QCOMPARE(h.history->cursor(tabID(2)), 0);
    QCOMPARE(h.tabRow(3), QString("gone"));
    QCOMPARE(h.f.paneOrder(2), QString("2,4"));
}

void TabHistoryTests::purgeLeavesRowsOfLoadedLayouts()
{
    Histories h;
    // Holding the pointer to the end of the test keeps the layout loaded. Dropped earlier, it
    // would be purged as in the test above.
    const auto loaded = h.layout(2, {tab(2, "gone.md", file("/gone.md"))}, true);
    h.history->replace({file("/gone.md"), file("/keep.md"), file("/gone.md")}, 2, tabID(2));

    QCOMPARE(h.store->purge(ResourceScope::exact("/gone.md")), QSet<TabID>{tabID(2)});
    QCOMPARE(h.tabRow(2), QString("file:///gone.md gone.md")); // left to the engine
    // Only the older entry at index 0 is removed. The current one stays, as the row does, and its
    // index moves from 2 to 1.
    QCOMPARE(names(h.history->entries(tabID(2))), (QStringList{"keep", "gone"}));
    QCOMPARE(h.history->cursor(tabID(2)), 1);
}

void TabHistoryTests::failedPurgeLeavesRowsAndHistoriesAsTheyWere()
{
    Histories h;
    h.layout(2, {tab(2, "gone.md", file("/gone.md"))}, false);
    // Unhindered, the purge would step back to keep.md and update the tab's URL, which is the very
    // update the trigger refuses. History and row have to change in one transaction for both to be
    // intact afterwards.
    h.history->replace({file("/keep.md"), file("/gone.md")}, 1, tabID(2));
    // The tab row's update fails: the history step of the same tab must not stay.
    QVERIFY(h.f.accepts("CREATE TRIGGER refuse BEFORE UPDATE OF url ON zorvel_layout_tab_nodes "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    h.store->purge(ResourceScope::exact("/gone.md"));
    QCOMPARE(h.tabRow(2), QString("file:///gone.md gone.md"));
    QCOMPARE(names(h.history->entries(tabID(2))), (QStringList{"keep", "gone"}));
    QCOMPARE(h.history->cursor(tabID(2)), 1);
}

void TabHistoryTests::subtreePurgeLeavesSiblingsWithSharedPrefix()
{
    Histories h;
    h.layout(2, {tab(2, "x.md", file("/a/b/x.md")), tab(3, "x.md", file("/a/bc/x.md")), tab(4, "b", file("/a/b"))},
             false);
    // The current entry is outside the subtree and an older one inside it, so tab 3 loses an
    // entry, and is reported for it, while its row stays the same.
    h.history->replace({file("/a/b/y.md"), file("/a/bc/x.md")}, 1, tabID(3));

    QCOMPARE(h.store->purge(ResourceScope::subtree("/a/b")), QSet<TabID>{tabID(3)});
    // Tabs 2 and 4 show files in the scope and have no history to step back to, so both rows go.
    // Neither is reported as changed.
    QCOMPARE(h.tabRow(2), QString("gone"));
    QCOMPARE(h.tabRow(4), QString("gone"));
    QCOMPARE(h.tabRow(3), QString("file:///a/bc/x.md x.md"));
    QCOMPARE(h.history->entries(tabID(3)), QList<QUrl>{file("/a/bc/x.md")});
    QCOMPARE(h.f.paneOrder(2), QString("3"));
}

void TabHistoryTests::scopeMatchingNothingWritesNothing()
{
    Histories h;
    h.layout(2, {tab(2, "a.md", file("/a.md"))}, false);
    h.history->replace({file("/a.md")}, 0, tabID(2));
    const std::int64_t before = h.f.totalChanges();
    QVERIFY(h.store->rewrite(ResourceScope::subtree("/elsewhere"), "/x").isEmpty());
    QVERIFY(h.store->purge(ResourceScope::exact("/b.md")).isEmpty());
    QVERIFY(h.history->rewrite(ResourceScope::exact("/b.md"), "/c.md").isEmpty());
    // The subtree /a covers /a itself and paths below it; /a.md is a sibling and does not match.
    QVERIFY(h.history->purge(ResourceScope::subtree("/a")).isEmpty());
    QCOMPARE(h.f.totalChanges(), before);
}
