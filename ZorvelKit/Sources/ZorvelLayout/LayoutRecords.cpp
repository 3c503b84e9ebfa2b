#include "ZorvelLayout/LayoutRecords.h"

#include "ZorvelPersistence/SqlBinding.h"

#include <SQLiteCpp/Statement.h>

namespace Zorvel {
namespace {

// Columns are read by name, so a record does not depend on the select list's order.
int column(const SQLite::Statement &row, const char *name)
{
    return row.getColumnIndex(name);
}

QString text(const SQLite::Statement &row, const char *name)
{
    return Sql::requiredText(row, column(row, name));
}

std::int64_t integer(const SQLite::Statement &row, const char *name)
{
    return Sql::requiredInteger(row, column(row, name));
}

bool flag(const SQLite::Statement &row, const char *name)
{
    return integer(row, name) != 0;
}

std::optional<QString> optionalText(const SQLite::Statement &row, const char *name)
{
    return LayoutSql::optionalText(row, column(row, name));
}

std::optional<std::int64_t> optionalInteger(const SQLite::Statement &row, const char *name)
{
    return Sql::optionalInteger(row, column(row, name));
}

std::optional<double> optionalDouble(const SQLite::Statement &row, const char *name)
{
    return LayoutSql::optionalDouble(row, column(row, name));
}

} // namespace

LayoutSql::Values WindowRecord::values() const
{
    return {id, position, isLastActive, frameX, frameY, frameWidth, frameHeight, isFullscreen, activeSpaceID};
}

WindowRecord WindowRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "id"),
            integer(row, "position"),
            flag(row, "is_last_active"),
            optionalDouble(row, "frame_x"),
            optionalDouble(row, "frame_y"),
            optionalDouble(row, "frame_width"),
            optionalDouble(row, "frame_height"),
            flag(row, "is_fullscreen"),
            optionalText(row, "active_space_id")};
}

LayoutSql::Values LayoutRecord::values() const
{
    return {layoutID, windowID, spaceID};
}

LayoutRecord LayoutRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "layout_id"), text(row, "window_id"), text(row, "space_id")};
}

LayoutSql::Values SplitRecord::values() const
{
    return {nodeID, layoutID, parentID, position, orientation, dividerPosition};
}

SplitRecord SplitRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "node_id"),
            text(row, "layout_id"),
            optionalText(row, "parent_id"),
            optionalInteger(row, "position"),
            text(row, "orientation"),
            Sql::requiredDouble(row, column(row, "divider_position"))};
}

LayoutSql::Values PaneRecord::values() const
{
    return {nodeID, layoutID, parentID, position, isFocused};
}

PaneRecord PaneRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "node_id"), text(row, "layout_id"), optionalText(row, "parent_id"),
            optionalInteger(row, "position"), flag(row, "is_focused")};
}

LayoutSql::Values TabRecord::values() const
{
    return {nodeID, layoutID, parentID, position, url, title, kind, isPinned, historyCursor, isSelected};
}

TabRecord TabRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "node_id"),
            text(row, "layout_id"),
            text(row, "parent_id"),
            integer(row, "position"),
            optionalText(row, "url"),
            text(row, "title"),
            optionalText(row, "kind"),
            flag(row, "is_pinned"),
            optionalInteger(row, "history_cursor"),
            flag(row, "is_selected")};
}

LayoutSql::Values TabHistoryRecord::values() const
{
    return {tabID, position, url};
}

TabHistoryRecord TabHistoryRecord::fromRow(const SQLite::Statement &row)
{
    return {text(row, "tab_id"), integer(row, "position"), text(row, "url")};
}

} // namespace Zorvel
