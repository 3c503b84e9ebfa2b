/*
 * Translates changes to tabs, panes and splits into SQL on the rows of the layout held in
 * m_layout. Row edits pass through write(), so a failing body is rolled back without a report,
 * while histories and path changes go to the shared process tab store. Tab order lives in a
 * position column: insert() and move() shift the neighbours to make room, and remove() compacts
 * the panes it took tabs from. Whole trees are handed to the window session store, and replace()
 * then deletes the nodes that fell away.
 */
#include "ZorvelLayout/EngineTabStore.h"

#include "ZorvelLayout/LayoutTree.h"
#include "ZorvelLayout/ProcessTabHistory.h"
#include "ZorvelLayout/ProcessTabStore.h"
#include "ZorvelLayout/WindowSessionStore.h"


namespace Zorvel {

using Panorel::ExternalTab;
using Panorel::ResourceScope;
using Panorel::TabID;

namespace {

// Shifts the tabs of a pane at or after a position by a step, leaving one tab out.
constexpr const char *shiftSql = "UPDATE zorvel_layout_tab_nodes SET position = position + ?\n"
                                 "WHERE layout_id = ? AND parent_id = ? AND position >= ? AND node_id != ?";

std::optional<QString> addressOf(const ExternalTab &tab)
{
    return tab.url ? std::optional(LayoutText::address(*tab.url)) : std::nullopt;
}

} // namespace

EngineTabStore::EngineTabStore(std::shared_ptr<DatabaseWriter> database,
                               std::shared_ptr<ProcessTabStore> processTabStore, LayoutRecord layout)
    : m_layout(std::move(layout))
    , m_database(std::move(database))
    , m_processTabStore(std::move(processTabStore))
{
}

// A body signals failure by throwing a std::exception; returning early counts as success and keeps
// what it has already executed. Callers get no result, so nothing after a write() call may assume
// that the rows changed.
template <class Body>
void EngineTabStore::write(Body &&body)
{
    try {
        m_database->write(std::forward<Body>(body));
    } catch (const std::exception &) {
        // The writer rolled the transaction back; the engine is not told.
    }
}

// The pointer is borrowed from the process tab store, which this object keeps alive through its
// shared pointer.
Panorel::TabHistoryStore *EngineTabStore::history()
{
    return &m_processTabStore->history();
}

// Neither the history cursor nor the selected flag is filled in here; the selection arrives
// through select().
void EngineTabStore::insert(const ExternalTab &tab, const QString &paneId, qsizetype index)
{
    TabRecord record;
    record.nodeID = tab.id;
    record.layoutID = m_layout.layoutID;
    record.parentID = paneId;
    record.position = index;
    record.url = addressOf(tab);
    record.title = tab.title;
    record.kind = tab.kind;
    record.isPinned = tab.isPinned;
    write([&](DatabaseConnection &db) {
        // Room is made before the row is placed: with tabs at 0, 1 and 2, an insert at 1 moves the
        // last two to 2 and 3. The tab's own id is left out of the shift.
        LayoutSql::execute(db, shiftSql, {1, m_layout.layoutID, paneId, index, tab.id});
        ProcessTabStore::place(record, db);
    });
}

void EngineTabStore::remove(const QList<TabID> &tabs)
{
    if (tabs.isEmpty())
        return;
    QStringList ids;
    for (const TabID &tab : tabs) {
        ids << LayoutText::tabID(tab);
        m_processTabStore->history().forget(tab);
    }
    const QString list = LayoutText::jsonArray(ids);
    write([&](DatabaseConnection &db) {
        // RETURNING yields one parent per deleted row, so a pane that lost three tabs appears
        // three times; duplicates are dropped to compact it once.
        QStringList panes = LayoutSql::texts(db,
                                             "DELETE FROM zorvel_layout_tab_nodes\n"
                                             "WHERE layout_id = ? AND node_id IN (SELECT value FROM json_each(?))\n"
                                             "RETURNING parent_id",
                                             {m_layout.layoutID, list});
        panes.removeDuplicates();
        for (const QString &pane : panes)
            ProcessTabStore::compactPositions(pane, db);
    });
}

// The index is the tab's final position, counted as if it had already left its old place. The
// current place is read inside the same transaction, since both shifts depend on it; a tab that is
// not in this layout is left alone.
void EngineTabStore::move(const TabID &tab, const QString &paneId, qsizetype index)
{
    const QString id = LayoutText::tabID(tab);
    write([&](DatabaseConnection &db) {
        std::optional<std::pair<QString, std::int64_t>> place;
        LayoutSql::query(db,
                         "SELECT parent_id, position FROM zorvel_layout_tab_nodes\n"
                         "WHERE node_id = ? AND layout_id = ?",
                         {id, m_layout.layoutID}, [&](const SQLite::Statement &row) {
                             place = {QString::fromUtf8(row.getColumn(0).getText()), row.getColumn(1).getInt64()};
                         });
        if (!place)
            return;
        const auto &[pane, position] = *place;
        if (pane == paneId) {
            if (index == position)
                return;
            // Only the rows between the two places shift. Moving from 1 to 3 takes 2 and 3 down to
            // 1 and 2; moving from 3 to 1 takes 1 and 2 up to 2 and 3. The tab's own row is then
            // set to the index.
            if (position < index)
                LayoutSql::execute(db,
                                   "UPDATE zorvel_layout_tab_nodes SET position = position - 1\n"
                                   "WHERE layout_id = ? AND parent_id = ?\n"
                                   "AND position > ? AND position <= ? AND node_id != ?",
                                   {m_layout.layoutID, paneId, position, index, id});
            else
                LayoutSql::execute(db,
                                   "UPDATE zorvel_layout_tab_nodes SET position = position + 1\n"
                                   "WHERE layout_id = ? AND parent_id = ?\n"
                                   "AND position >= ? AND position < ? AND node_id != ?",
                                   {m_layout.layoutID, paneId, index, position, id});
            LayoutSql::execute(db, "UPDATE zorvel_layout_tab_nodes SET position = ? WHERE node_id = ?", {index, id});
            return;
        }
        // Across panes, the gap in the old pane closes first (a tab leaving 1 pulls 2 and 3 to 1
        // and 2), then the target pane opens one at the index. The selected flag is cleared so
        // that the tab does not arrive as a second selection beside the target's own.
        LayoutSql::execute(db, shiftSql, {-1, m_layout.layoutID, pane, position + 1, id});
        LayoutSql::execute(db, shiftSql, {1, m_layout.layoutID, paneId, index, id});
        LayoutSql::execute(db,
                           "UPDATE zorvel_layout_tab_nodes SET parent_id = ?, position = ?, is_selected = 0\n"
                           "WHERE node_id = ?",
                           {paneId, index, id});
    });
}

// The values are bound twice: once to store and once to skip a row that already holds them. IS NOT
// also compares NULL, where != would miss a URL or kind that appears or disappears.
void EngineTabStore::update(const ExternalTab &tab)
{
    const std::optional<QString> url = addressOf(tab);
    write([&](DatabaseConnection &db) {
        LayoutSql::execute(db,
                           "UPDATE zorvel_layout_tab_nodes SET url = ?, title = ?, kind = ?, is_pinned = ?\n"
                           "WHERE node_id = ? AND layout_id = ?\n"
                           "AND (url IS NOT ? OR title IS NOT ? OR kind IS NOT ? OR is_pinned IS NOT ?)",
                           {url, tab.title, tab.kind, tab.isPinned, tab.id, m_layout.layoutID, url, tab.title,
                            tab.kind, tab.isPinned});
    });
}

// Sets and clears flags in one statement: going from tab A to tab B touches just those two rows.
// Without a tab the id is bound as NULL, which matches no node id, so the pane's selection is
// cleared.
void EngineTabStore::select(const std::optional<TabID> &tab, const QString &paneId)
{
    const std::optional<QString> id = tab ? std::optional(LayoutText::tabID(*tab)) : std::nullopt;
    write([&](DatabaseConnection &db) {
        LayoutSql::execute(db,
                           "UPDATE zorvel_layout_tab_nodes SET is_selected = (node_id IS ?)\n"
                           "WHERE parent_id = ? AND layout_id = ? AND is_selected IS NOT (node_id IS ?)",
                           {id, paneId, m_layout.layoutID, id});
    });
}

void EngineTabStore::save(const Panorel::ExternalTreeNode &tree, const std::optional<QString> &focusedPaneId)
{
    write([&](DatabaseConnection &db) { WindowSessionStore::writeLayout(db, m_layout, LayoutTree(tree, focusedPaneId)); });
}

// Puts a new subtree where a node stood, keeping that node's parent and position for the new root.
// The node may be a pane or a split, so both tables are tried; an unknown node or one of another
// layout changes nothing.
void EngineTabStore::replace(const QString &nodeId, const Panorel::ExternalTreeNode &subtree,
                             const std::optional<QString> &focusedPaneId)
{
    write([&](DatabaseConnection &db) {
        // The replaced node's place: (layout, parent, position).
        std::optional<std::tuple<QString, std::optional<QString>, std::optional<std::int64_t>>> place;
        if (const auto pane = Records<PaneRecord>::fetchOne(db, {nodeId}))
            place = {pane->layoutID, pane->parentID, pane->position};
        else if (const auto split = Records<SplitRecord>::fetchOne(db, {nodeId}))
            place = {split->layoutID, split->parentID, split->position};
        if (!place || std::get<0>(*place) != m_layout.layoutID)
            return;
        // Collected before the upsert, while the parent links still describe the old subtree.
        const QStringList old = descendants(nodeId, db);
        const WindowSessionStore::Nodes nodes = WindowSessionStore::flatten(
            subtree, m_layout.layoutID, std::get<1>(*place), std::get<2>(*place), focusedPaneId);
        WindowSessionStore::upsert(nodes, db);
        QSet<QString> fresh;
        for (const SplitRecord &split : nodes.splits)
            fresh.insert(split.nodeID);
        for (const PaneRecord &pane : nodes.panes)
            fresh.insert(pane.nodeID);
        // If split S with panes A and B is replaced by A alone, the old set is S, A, B and the
        // fresh one A, so S and B are stale. Splitting a pane drops nothing and returns early.
        // Tabs take no part in this comparison.
        QStringList stale;
        for (const QString &id : old) {
            if (!fresh.contains(id))
                stale << id;
        }
        if (stale.isEmpty())
            return;
        const QString list = LayoutText::jsonArray(stale);
        LayoutSql::execute(db, "DELETE FROM zorvel_layout_pane_nodes WHERE node_id IN (SELECT value FROM json_each(?))",
                           {list});
        LayoutSql::execute(db, "DELETE FROM zorvel_layout_split_nodes WHERE node_id IN (SELECT value FROM json_each(?))",
                           {list});
    });
}

// The walk starts from the given id itself and recurses through splits alone, because panes hold
// no further nodes; they are added at the end by their parent. For a pane id the result is just
// that id.
QStringList EngineTabStore::descendants(const QString &nodeId, DatabaseConnection &db)
{
    return LayoutSql::texts(db,
                            "WITH RECURSIVE sub(node_id) AS (\n"
                            "    SELECT ?\n"
                            "    UNION ALL\n"
                            "    SELECT s.node_id FROM zorvel_layout_split_nodes s JOIN sub ON s.parent_id = sub.node_id\n"
                            ")\n"
                            "SELECT node_id FROM sub\n"
                            "UNION ALL\n"
                            "SELECT node_id FROM zorvel_layout_pane_nodes WHERE parent_id IN (SELECT node_id FROM sub)",
                            {nodeId});
}

void EngineTabStore::focus(const std::optional<QString> &paneId)
{
    write([&](DatabaseConnection &db) { WindowSessionStore::setFocus(paneId, m_layout.layoutID, db); });
}

void EngineTabStore::setDivider(const QString &splitId, double position)
{
    write([&](DatabaseConnection &db) {
        // A report that repeats the stored position updates no row.
        LayoutSql::execute(db,
                           "UPDATE zorvel_layout_split_nodes SET divider_position = ?\n"
                           "WHERE node_id = ? AND layout_id = ? AND divider_position IS NOT ?",
                           {position, splitId, m_layout.layoutID, position});
    });
}

QSet<TabID> EngineTabStore::rewrite(const ResourceScope &scope, const QString &newPath)
{
    // Both answers are taken before anything is rewritten, so changing the rows cannot affect
    // whether the history is visited. The returned tabs come from the history alone; rewritten
    // rows are not reported.
    const ProcessTabStore::Holdings holdings = m_processTabStore->holds(scope);
    if (holdings.rows)
        m_processTabStore->rewriteRows(scope, newPath);
    if (holdings.stack)
        return m_processTabStore->history().rewriteEntries(scope, newPath);
    return {};
}

// As in rewrite(), the result names tabs whose history changed, not tabs whose rows were purged.
QSet<TabID> EngineTabStore::purge(const ResourceScope &scope)
{
    const ProcessTabStore::Holdings holdings = m_processTabStore->holds(scope);
    QSet<TabID> changed;
    if (holdings.stack)
        changed = m_processTabStore->history().purgeEntries(scope);
    if (holdings.rows)
        m_processTabStore->purgeRows(scope);
    return changed;
}

} // namespace Zorvel
