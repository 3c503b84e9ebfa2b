/*
 * Creates the layout tables and their indexes in a single migration. Foreign keys express
 * ownership: a window owns layouts, a layout owns its split, pane and tab rows, and a tab owns its
 * history. With foreign key enforcement on, deleting an owner therefore removes everything below
 * it. Deleting a space removes its layouts but only clears the active space of a window.
 */
#include "ZorvelLayout/LayoutSchema.h"

#include <array>

namespace Zorvel {
namespace {

// Split and pane rows hang under a split of their own layout, at 0 or 1; the root has
// neither parent nor position.
#define ZORVEL_TREE_NODE_CONSTRAINTS                                                                   \
    "    UNIQUE (node_id, layout_id),\n"                                                              \
    "    FOREIGN KEY (parent_id, layout_id) REFERENCES zorvel_layout_split_nodes (node_id, layout_id)\n" \
    "        ON DELETE CASCADE,\n"                                                                    \
    "    CHECK ((parent_id IS NULL) = (position IS NULL)),\n"                                         \
    "    CHECK (position IS NULL OR position IN (0, 1))\n"

// Tables in creation order: each after every table it references.
constexpr std::array tables = {
    "CREATE TABLE zorvel_layout_windows (\n"
    "    id TEXT NOT NULL PRIMARY KEY,\n"
    "    position INTEGER NOT NULL,\n"
    "    is_last_active INTEGER NOT NULL DEFAULT 0,\n"
    "    frame_x DOUBLE,\n"
    "    frame_y DOUBLE,\n"
    "    frame_width DOUBLE,\n"
    "    frame_height DOUBLE,\n"
    "    is_fullscreen INTEGER NOT NULL DEFAULT 0,\n"
    "    active_space_id TEXT REFERENCES zorvel_spaces ON DELETE SET NULL,\n"
    "    CHECK ((frame_x IS NULL) = (frame_y IS NULL)\n"
    "AND (frame_x IS NULL) = (frame_width IS NULL)\n"
    "AND (frame_x IS NULL) = (frame_height IS NULL))\n"
    ")",

    "CREATE TABLE zorvel_layouts (\n"
    "    layout_id TEXT NOT NULL PRIMARY KEY,\n"
    "    window_id TEXT NOT NULL REFERENCES zorvel_layout_windows (id) ON DELETE CASCADE,\n"
    "    space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE\n"
    ")",

    "CREATE TABLE zorvel_layout_split_nodes (\n"
    "    node_id TEXT NOT NULL PRIMARY KEY,\n"
    "    layout_id TEXT NOT NULL REFERENCES zorvel_layouts (layout_id) ON DELETE CASCADE,\n"
    "    parent_id TEXT,\n"
    "    position INTEGER,\n"
    "    orientation TEXT NOT NULL,\n"
    "    divider_position DOUBLE NOT NULL,\n"
    ZORVEL_TREE_NODE_CONSTRAINTS
    ")",

    "CREATE TABLE zorvel_layout_pane_nodes (\n"
    "    node_id TEXT NOT NULL PRIMARY KEY,\n"
    "    layout_id TEXT NOT NULL REFERENCES zorvel_layouts (layout_id) ON DELETE CASCADE,\n"
    "    parent_id TEXT,\n"
    "    position INTEGER,\n"
    "    is_focused INTEGER NOT NULL DEFAULT 0,\n"
    ZORVEL_TREE_NODE_CONSTRAINTS
    ")",

    "CREATE TABLE zorvel_layout_tab_nodes (\n"
    "    node_id TEXT NOT NULL PRIMARY KEY,\n"
    "    layout_id TEXT NOT NULL REFERENCES zorvel_layouts (layout_id) ON DELETE CASCADE,\n"
    "    parent_id TEXT NOT NULL,\n"
    "    position INTEGER NOT NULL,\n"
    "    url TEXT,\n"
    "    title TEXT NOT NULL,\n"
    "    kind TEXT,\n"
    "    is_pinned INTEGER NOT NULL DEFAULT 0,\n"
    "    history_cursor INTEGER,\n"
    "    is_selected INTEGER NOT NULL DEFAULT 0,\n"
    "    FOREIGN KEY (parent_id, layout_id) REFERENCES zorvel_layout_pane_nodes (node_id, layout_id)\n"
    "        ON DELETE CASCADE\n"
    ")",

    "CREATE TABLE zorvel_layout_tab_history (\n"
    "    tab_id TEXT NOT NULL REFERENCES zorvel_layout_tab_nodes (node_id) ON DELETE CASCADE,\n"
    "    position INTEGER NOT NULL,\n"
    "    url TEXT NOT NULL,\n"
    "    PRIMARY KEY (tab_id, position)\n"
    ")",
};

#undef ZORVEL_TREE_NODE_CONSTRAINTS

} // namespace

// Only registers the step; the tables appear when the migrator runs it.
void LayoutSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-layout-v1"), [](DatabaseConnection &db) {
        // In the split and pane tables, UNIQUE (node_id, layout_id) is needed although node_id is
        // already the primary key: SQLite accepts a two-column foreign key only if the referenced
        // pair has its own unique index. Referencing the pair is what stops a node from hanging
        // under a parent in another layout.
        for (const char *table : tables)
            db.executeScript(table);
        // Serves lookups by window alone as well as by window and space. The index is not unique,
        // so it does not limit a window to one layout per space.
        db.executeScript("CREATE INDEX zorvel_layouts_window ON zorvel_layouts (window_id, space_id)");
        // Every node table is read by layout and walked by parent.
        for (const std::string node : {"zorvel_layout_split_nodes", "zorvel_layout_pane_nodes",
                                       "zorvel_layout_tab_nodes"}) {
            // Gives names such as zorvel_layout_pane_nodes_layout and
            // zorvel_layout_pane_nodes_parent. SQLite does not index the referencing side of a
            // foreign key by itself, so without these each cascading delete would scan the node
            // tables.
            db.executeScript("CREATE INDEX " + node + "_layout ON " + node + " (layout_id)");
            db.executeScript("CREATE INDEX " + node + "_parent ON " + node + " (parent_id)");
        }
        db.executeScript("CREATE INDEX zorvel_layout_tab_nodes_url ON zorvel_layout_tab_nodes (url)");
        // The primary key of the history starts with tab_id and cannot serve a search by url
        // alone.
        db.executeScript("CREATE INDEX zorvel_layout_tab_history_url ON zorvel_layout_tab_history (url)");
    });
}

} // namespace Zorvel
