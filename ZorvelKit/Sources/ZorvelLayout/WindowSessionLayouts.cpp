// The layout half of the window session store: reading a (window, workspace) layout
// back from its rows, writing whole trees and subtrees, and handing out the engine
// tab store of a layout.

#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelLayout/EngineTabStore.h"
#include "ZorvelLayout/ProcessTabStore.h"

#include "ZorvelKitCore/UUIDText.h"

#include <QHash>
#include <algorithm>

namespace Zorvel {

using Panorel::ExternalPaneNode;
using Panorel::ExternalSplitNode;
using Panorel::ExternalTab;
using Panorel::ExternalTreeNode;

namespace {

// The layout ids are bound as one JSON array, so the SQL text stays the same for any number of
// layouts.
constexpr const char *inLayouts = " WHERE layout_id IN (SELECT value FROM json_each(?))";

// Rows keep their relative order within a group, so tabs fetched by position are still in position
// order afterwards.
template <class R>
QHash<QString, std::vector<R>> groupedByLayout(const std::vector<R> &rows)
{
    QHash<QString, std::vector<R>> groups;
    for (const R &row : rows)
        groups[row.layoutID].push_back(row);
    return groups;
}

// Builds the tree top-down from rows indexed by their parent's id.
class Assembly {
public:
    // The indexes hold pointers into the three vectors, which must outlive this object and stay
    // unchanged while it is used. Splits and panes without a parent are not indexed; the caller
    // finds the root among them itself.
    Assembly(const std::vector<SplitRecord> &splits, const std::vector<PaneRecord> &panes,
             const std::vector<TabRecord> &tabs)
    {
        for (const SplitRecord &split : splits) {
            if (split.parentID)
                m_splitsByParent[*split.parentID].push_back(&split);
        }
        for (const PaneRecord &pane : panes) {
            if (pane.parentID)
                m_panesByParent[*pane.parentID].push_back(&pane);
        }
        for (const TabRecord &tab : tabs)
            m_tabsByParent[tab.parentID].push_back(&tab);
    }

    // Builds both kinds of children, recursing into splits, and orders them by position. A split
    // that cannot be built yields none, and that failure climbs through every split above it.
    std::optional<ExternalTreeNode> node(const SplitRecord &split) const
    {
        struct Child {
            std::int64_t position;
            std::optional<ExternalTreeNode> node;
        };
        std::vector<Child> children;
        for (const SplitRecord *child : m_splitsByParent.value(split.nodeID))
            children.push_back({child->position.value_or(0), node(*child)});
        // A pane always yields a node, so only split children can be missing one. A NULL position
        // sorts as 0.
        for (const PaneRecord *child : m_panesByParent.value(split.nodeID))
            children.push_back({child->position.value_or(0), ExternalTreeNode(node(*child))});
        // Stable: at equal positions split children stay before pane children.
        std::stable_sort(children.begin(), children.end(),
                         [](const Child &a, const Child &b) { return a.position < b.position; });
        // A split needs exactly two usable children. If split T has only one pane left, T yields
        // none, and so does its parent S even when the other child of S is intact.
        if (children.size() != 2 || !children[0].node || !children[1].node)
            return std::nullopt;
        return ExternalSplitNode(split.nodeID, split.orientation, split.dividerPosition, *children[0].node,
                                 *children[1].node);
    }

    // A pane without tabs becomes an empty pane, not a failure, and a tab whose address text is no
    // URL is kept without an address. Tabs appear in the order their rows were passed in, as
    // nothing sorts them here.
    ExternalPaneNode node(const PaneRecord &pane) const
    {
        ExternalPaneNode result{pane.nodeID, {}, {}, std::nullopt};
        for (const TabRecord *tab : m_tabsByParent.value(pane.nodeID)) {
            result.tabs << ExternalTab{tab->nodeID,
                                       tab->title,
                                       tab->url ? LayoutText::url(*tab->url) : std::nullopt,
                                       tab->kind,
                                       tab->isPinned,
                                       std::nullopt,
                                       std::nullopt};
            // If several rows are marked selected, the first in tab order counts; if none is, the
            // pane has no selected tab.
            if (tab->isSelected && !result.selectedTabId)
                result.selectedTabId = tab->nodeID;
        }
        return result;
    }

private:
    QHash<QString, std::vector<const SplitRecord *>> m_splitsByParent;
    QHash<QString, std::vector<const PaneRecord *>> m_panesByParent;
    QHash<QString, std::vector<const TabRecord *>> m_tabsByParent;
};

// Walks the tree parent first, giving the first child position 0 and the second 1, the order in
// which Assembly puts them back. For S(P1, T(P2, P3)) the splits come out as S, T and the panes as
// P1 under S at 0, P2 under T at 0 and P3 under T at 1; T itself is under S at 1.
void flattenInto(const ExternalTreeNode &node, const QString &layout, const std::optional<QString> &parent,
                 std::optional<std::int64_t> position, const std::optional<QString> &focusedPaneId,
                 WindowSessionStore::Nodes &nodes)
{
    if (node.isPane()) {
        const QString &id = node.pane().id;
        nodes.panes.push_back({id, layout, parent, position, focusedPaneId && *focusedPaneId == id});
        return;
    }
    const ExternalSplitNode &split = node.split();
    nodes.splits.push_back({split.id, layout, parent, position, split.orientation, split.dividerPosition});
    flattenInto(split.first(), layout, split.id, 0, focusedPaneId, nodes);
    flattenInto(split.second(), layout, split.id, 1, focusedPaneId, nodes);
}

} // namespace

// The rows must all come from one layout, because the root is recognized only by its missing
// parent. Without any root row the result is none.
std::optional<ExternalTreeNode> WindowSessionStore::assemble(const std::vector<SplitRecord> &splits,
                                                             const std::vector<PaneRecord> &panes,
                                                             const std::vector<TabRecord> &tabs)
{
    const Assembly assembly(splits, panes, tabs);
    // A root split wins over a root pane, even when its subtree does not assemble.
    const auto rootSplit = std::find_if(splits.begin(), splits.end(), [](const SplitRecord &s) { return !s.parentID; });
    if (rootSplit != splits.end())
        return assembly.node(*rootSplit);
    const auto rootPane = std::find_if(panes.begin(), panes.end(), [](const PaneRecord &p) { return !p.parentID; });
    if (rootPane != panes.end())
        return ExternalTreeNode(assembly.node(*rootPane));
    return std::nullopt;
}

// Reads the rows first and builds the tree afterwards in memory. The caller gets none alike for a
// failed read, for no stored layout and for layouts that do not assemble.
std::optional<LayoutTree> WindowSessionStore::layout(const QUuid &window, const QUuid &space) const
{
    std::vector<LayoutRecord> layouts;
    std::vector<SplitRecord> splits;
    std::vector<PaneRecord> panes;
    std::vector<TabRecord> tabs;
    try {
        m_database->read([&](DatabaseConnection &db) {
            layouts = Records<LayoutRecord>::fetch(db, " WHERE window_id = ? AND space_id = ? ORDER BY layout_id",
                                                   {UUIDText::format(window), UUIDText::format(space)});
            if (layouts.empty())
                return;
            QStringList ids;
            for (const LayoutRecord &layout : layouts)
                ids << layout.layoutID;
            const QString list = LayoutText::jsonArray(ids);
            // Splits and panes need no ordering, since the assembly sorts children by position.
            // Tabs are not sorted there, so their query has to do it.
            splits = Records<SplitRecord>::fetch(db, inLayouts, {list});
            panes = Records<PaneRecord>::fetch(db, inLayouts, {list});
            tabs = Records<TabRecord>::fetch(db, std::string(inLayouts) + " ORDER BY position", {list});
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }

    // The queries return the rows of all matching layouts mixed together. Grouping keeps each
    // layout's nodes apart, so that each can be assembled with a root of its own.
    const auto splitsOf = groupedByLayout(splits);
    const auto panesOf = groupedByLayout(panes);
    const auto tabsOf = groupedByLayout(tabs);
    for (const LayoutRecord &layout : layouts) {
        if (!UUIDText::parse(layout.spaceID))
            continue;
        const std::vector<PaneRecord> layoutPanes = panesOf.value(layout.layoutID);
        std::optional<ExternalTreeNode> tree =
            assemble(splitsOf.value(layout.layoutID), layoutPanes, tabsOf.value(layout.layoutID));
        // A layout that does not assemble is passed over, and the next one in layout_id order gets
        // its turn.
        if (!tree)
            continue;
        std::optional<QString> focused;
        const auto focusedRow = std::find_if(layoutPanes.begin(), layoutPanes.end(),
                                             [](const PaneRecord &pane) { return pane.isFocused; });
        if (focusedRow != layoutPanes.end())
            focused = focusedRow->nodeID;
        // All rows asked for belong to this one workspace: the first tree found is it.
        return LayoutTree(std::move(*tree), focused).collapsingEmptyPanes();
    }
    return std::nullopt;
}

// For a whole layout, parent and position are none, which marks the node as the root. For a
// subtree they name the split it hangs under and its side, 0 or 1.
WindowSessionStore::Nodes WindowSessionStore::flatten(const ExternalTreeNode &node, const QString &layout,
                                                      const std::optional<QString> &parent,
                                                      std::optional<std::int64_t> position,
                                                      const std::optional<QString> &focusedPaneId)
{
    Nodes nodes;
    flattenInto(node, layout, parent, position, focusedPaneId, nodes);
    return nodes;
}

// Splits go before panes, and flatten() lists a split before the splits inside it, so a row is
// saved after the parent row it names when both are in the list. Tabs are not part of the nodes
// and are written separately.
void WindowSessionStore::upsert(const Nodes &nodes, DatabaseConnection &db)
{
    for (const SplitRecord &split : nodes.splits)
        Records<SplitRecord>::save(db, split);
    for (const PaneRecord &pane : nodes.panes)
        Records<PaneRecord>::save(db, pane);
}

void WindowSessionStore::setFocus(const std::optional<QString> &paneId, const QString &layout, DatabaseConnection &db)
{
    // IS compares NULL like a value, so without a pane id every pane of the layout loses the
    // focus. The last condition limits the update to rows whose flag changes: moving the focus
    // from A to B sets A to 0 and B to 1 and leaves C untouched.
    LayoutSql::execute(db,
                       "UPDATE zorvel_layout_pane_nodes SET is_focused = (node_id IS ?)\n"
                       "WHERE layout_id = ? AND is_focused IS NOT (node_id IS ?)",
                       {paneId, layout, paneId});
}

// Replaces the stored layout with the given tree, in the caller's open write transaction. The
// order is fixed: the layout row, the nodes, the tabs, and last the removal of nodes that are no
// longer in the tree.
void WindowSessionStore::writeLayout(DatabaseConnection &db, const LayoutRecord &layout, const LayoutTree &tree)
{
    const Nodes nodes = flatten(tree.tree(), layout.layoutID, std::nullopt, std::nullopt, tree.focusedPaneId());
    Records<LayoutRecord>::save(db, layout);
    upsert(nodes, db);
    // The new panes are stored by now, so tabs can be placed in them, and a tab leaving a dropped
    // pane has moved out before that pane is deleted.
    ProcessTabStore::writeTabs(tree.tree(), layout.layoutID, db);
    // Saving came first, so nodes that stay already hang under their new parents and
    // the cascades below take only what left the tree.
    QStringList kept;
    for (const SplitRecord &split : nodes.splits)
        kept << split.nodeID;
    for (const PaneRecord &pane : nodes.panes)
        kept << pane.nodeID;
    // When S(P1, P2) shrinks to P1 alone, the list holds just P1: its row has already lost its
    // parent, then P2 is deleted here and S after it.
    const QString list = LayoutText::jsonArray(kept);
    LayoutSql::execute(db,
                       "DELETE FROM zorvel_layout_pane_nodes\n"
                       "WHERE layout_id = ? AND node_id NOT IN (SELECT value FROM json_each(?))",
                       {layout.layoutID, list});
    LayoutSql::execute(db,
                       "DELETE FROM zorvel_layout_split_nodes\n"
                       "WHERE layout_id = ? AND node_id NOT IN (SELECT value FROM json_each(?))",
                       {layout.layoutID, list});
}

// Finds the layout of this window and workspace, or makes up a new one, and returns an engine tab
// store for it.
std::shared_ptr<EngineTabStore> WindowSessionStore::engineStore(const QUuid &window, const QUuid &space)
{
    const QString windowText = UUIDText::format(window);
    const QString spaceText = UUIDText::format(space);
    std::optional<LayoutRecord> found;
    try {
        found = m_database->read([&](DatabaseConnection &db) -> std::optional<LayoutRecord> {
            const std::vector<LayoutRecord> rows = Records<LayoutRecord>::fetch(
                db, " WHERE window_id = ? AND space_id = ? ORDER BY layout_id LIMIT 1", {windowText, spaceText});
            return rows.empty() ? std::nullopt : std::optional(rows.front());
        });
    } catch (const std::exception &) {
    }
    // No row and a failed read both lead to a record with a fresh id. This method does not save
    // that record itself.
    const LayoutRecord layout = found.value_or(LayoutRecord{UUIDText::format(QUuid::createUuid()), windowText, spaceText});
    auto store = std::make_shared<EngineTabStore>(m_database, m_processTabStore, layout);
    // Registering makes the layout count as loaded, so purgeRows() leaves its tabs alone. The
    // process store keeps only a weak reference, so the layout stays live just as long as someone
    // holds the returned pointer.
    m_processTabStore->addEngineStore(store);
    return store;
}

} // namespace Zorvel
