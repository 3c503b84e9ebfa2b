/*
 * Maps the layout records to and from SQLite rows. For writing, values() lists a record's fields
 * in a fixed order; for reading, fromRow() fetches columns by name through the helpers below,
 * which separate required from optional values. Both directions list the fields of a record in the
 * same order, so a new field has to be added at the same place in each.
 */
#include "ZorvelLayout/LayoutRecords.h"

#include "ZorvelPersistence/SqlBinding.h"

#include <SQLiteCpp/Statement.h>

namespace Zorvel {
namespace {

// Columns are read by name, so a record does not depend on the select list's order.
int column(const SQLite::Statement &row, const char *name)
{
    // SQLiteCpp throws for a name that the result lacks, so a query must select each column its
    // record reads.
    return row.getColumnIndex(name);
}

QString columnText(const SQLite::Statement &row, const char *name)
{
    return Sql::requiredText(row, column(row, name));
}

std::int64_t columnInteger(const SQLite::Statement &row, const char *name)
{
    return Sql::requiredInteger(row, column(row, name));
}

// SQLite has no boolean type, so flags are stored as integers: 0 is false, anything else true.
bool columnFlag(const SQLite::Statement &row, const char *name)
{
    return columnInteger(row, name) != 0;
}

std::optional<QString> columnOptionalText(const SQLite::Statement &row, const char *name)
{
    return LayoutSql::optionalText(row, column(row, name));
}

std::optional<std::int64_t> columnOptionalInteger(const SQLite::Statement &row, const char *name)
{
    return Sql::optionalInteger(row, column(row, name));
}

std::optional<double> columnOptionalDouble(const SQLite::Statement &row, const char *name)
{
    return LayoutSql::optionalDouble(row, column(row, name));
}

} // namespace

LayoutSql::Values WindowRecord::values() const
{
    return {id, position, isLastActive, frameX, frameY, frameWidth, frameHeight, isFullscreen, activeSpaceID};
}

// The braces fill the members by position, not by name. Swapping two neighbours of one type, such
// as frame_x and frame_y, would still compile and exchange the values.
WindowRecord WindowRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "id"),
            columnInteger(row, "position"),
            columnFlag(row, "is_last_active"),
            columnOptionalDouble(row, "frame_x"),
            columnOptionalDouble(row, "frame_y"),
            columnOptionalDouble(row, "frame_width"),
            columnOptionalDouble(row, "frame_height"),
            columnFlag(row, "is_fullscreen"),
            columnOptionalText(row, "active_space_id")};
}

LayoutSql::Values LayoutRecord::values() const
{
    return {layoutID, windowID, spaceID};
}

LayoutRecord LayoutRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "layout_id"), columnText(row, "window_id"), columnText(row, "space_id")};
}

LayoutSql::Values SplitRecord::values() const
{
    return {nodeID, layoutID, parentID, position, orientation, dividerPosition};
}

// Parent and position are optional because the root of a layout hangs under no split; orientation
// and divider are required.
SplitRecord SplitRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "node_id"),
            columnText(row, "layout_id"),
            columnOptionalText(row, "parent_id"),
            columnOptionalInteger(row, "position"),
            columnText(row, "orientation"),
            Sql::requiredDouble(row, column(row, "divider_position"))};
}

LayoutSql::Values PaneRecord::values() const
{
    return {nodeID, layoutID, parentID, position, isFocused};
}

// As with splits, a pane that is itself the root has no parent or position.
PaneRecord PaneRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "node_id"), columnText(row, "layout_id"), columnOptionalText(row, "parent_id"),
            columnOptionalInteger(row, "position"), columnFlag(row, "is_focused")};
}

LayoutSql::Values TabRecord::values() const
{
    return {nodeID, layoutID, parentID, position, url, title, kind, isPinned, historyCursor, isSelected};
}

// Unlike a pane, a tab must have a parent and a position. URL, kind and history cursor may be
// NULL, so a tab without an address or a history can still be read.
TabRecord TabRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "node_id"),
            columnText(row, "layout_id"),
            columnText(row, "parent_id"),
            columnInteger(row, "position"),
            columnOptionalText(row, "url"),
            columnText(row, "title"),
            columnOptionalText(row, "kind"),
            columnFlag(row, "is_pinned"),
            columnOptionalInteger(row, "history_cursor"),
            columnFlag(row, "is_selected")};
}

LayoutSql::Values TabHistoryRecord::values() const
{
    return {tabID, position, url};
}

// One entry of a tab's history, ordered by position; its URL is required, although the tab's own
// may be absent.
TabHistoryRecord TabHistoryRecord::fromRow(const SQLite::Statement &row)
{
    return {columnText(row, "tab_id"), columnInteger(row, "position"), columnText(row, "url")};
}

} // namespace Zorvel
