/*
 * Plain structs mirror the rows of the layout tables, and one template builds the SQL that reads
 * and writes them. Each struct names its table, its columns and how many leading columns form the
 * primary key. Records<R> turns those constants into statement text, binds what values() returns
 * and rebuilds structs through fromRow(). The order of `columns` holds this together: values() has
 * to follow it, because values meet their placeholders by position alone, and the key columns have
 * to come first.
 */
#pragma once

#include "ZorvelLayout/SqlValues.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One value type per layout table, fields in column order. Ids and URLs are plain
// text here; the stores turn them into UUIDs, URLs and engine values.
namespace Zorvel {

struct WindowRecord {
    QString id;
    std::int64_t position = 0;
    bool isLastActive = false;
    // The four frame values are set together or left empty together; a CHECK on the table refuses
    // a row in which only some of them are null.
    std::optional<double> frameX;
    std::optional<double> frameY;
    std::optional<double> frameWidth;
    std::optional<double> frameHeight;
    bool isFullscreen = false;
    // The column's foreign key is ON DELETE SET NULL, so deleting the space empties this field and
    // keeps the window.
    std::optional<QString> activeSpaceID;

    static constexpr const char *table = "zorvel_layout_windows";
    static constexpr std::array<const char *, 9> columns = {
        "id", "position", "is_last_active", "frame_x", "frame_y",
        "frame_width", "frame_height", "is_fullscreen", "active_space_id"};
    static constexpr int keyColumns = 1;
    LayoutSql::Values values() const;
    static WindowRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const WindowRecord &, const WindowRecord &) = default;
};

// Ties one tree of nodes to a window and a space. The table puts no unique constraint on that
// pair, so layoutID is the only identity of a layout.
struct LayoutRecord {
    QString layoutID;
    QString windowID;
    QString spaceID;

    static constexpr const char *table = "zorvel_layouts";
    static constexpr std::array<const char *, 3> columns = {"layout_id", "window_id", "space_id"};
    static constexpr int keyColumns = 1;
    LayoutSql::Values values() const;
    static LayoutRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const LayoutRecord &, const LayoutRecord &) = default;
};

struct SplitRecord {
    QString nodeID;
    QString layoutID;
    // Parent and position are both empty for the root and both set for any other node; position is
    // then 0 or 1, the side of the parent split. The table's CHECKs refuse anything else.
    std::optional<QString> parentID;
    std::optional<std::int64_t> position;
    QString orientation;
    double dividerPosition = 0.5;

    static constexpr const char *table = "zorvel_layout_split_nodes";
    static constexpr std::array<const char *, 6> columns = {
        "node_id", "layout_id", "parent_id", "position", "orientation", "divider_position"};
    static constexpr int keyColumns = 1;
    LayoutSql::Values values() const;
    static SplitRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const SplitRecord &, const SplitRecord &) = default;
};

struct PaneRecord {
    QString nodeID;
    QString layoutID;
    std::optional<QString> parentID;
    std::optional<std::int64_t> position;
    bool isFocused = false;

    static constexpr const char *table = "zorvel_layout_pane_nodes";
    static constexpr std::array<const char *, 5> columns = {
        "node_id", "layout_id", "parent_id", "position", "is_focused"};
    static constexpr int keyColumns = 1;
    LayoutSql::Values values() const;
    static PaneRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const PaneRecord &, const PaneRecord &) = default;
};

struct TabRecord {
    QString nodeID;
    QString layoutID;
    // Never empty, unlike the parent of a split or pane: a tab has to hang under a pane, and the
    // foreign key on (parent_id, layout_id) demands a pane of the same layout.
    QString parentID;
    std::int64_t position = 0;
    std::optional<QString> url;
    QString title;
    std::optional<QString> kind;
    bool isPinned = false;
    std::optional<std::int64_t> historyCursor;
    bool isSelected = false;

    static constexpr const char *table = "zorvel_layout_tab_nodes";
    static constexpr std::array<const char *, 10> columns = {
        "node_id", "layout_id", "parent_id", "position", "url",
        "title", "kind", "is_pinned", "history_cursor", "is_selected"};
    static constexpr int keyColumns = 1;
    LayoutSql::Values values() const;
    static TabRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const TabRecord &, const TabRecord &) = default;
};

struct TabHistoryRecord {
    QString tabID;
    std::int64_t position = 0;
    QString url;

    static constexpr const char *table = "zorvel_layout_tab_history";
    static constexpr std::array<const char *, 3> columns = {"tab_id", "position", "url"};
    // The key is the pair of tab and position, so update() can change only the url. Moving an
    // entry to another position means deleting it and inserting it again.
    static constexpr int keyColumns = 2;
    LayoutSql::Values values() const;
    static TabHistoryRecord fromRow(const SQLite::Statement &row);
    friend bool operator==(const TabHistoryRecord &, const TabHistoryRecord &) = default;
};

// Reading and writing any of the record types above by its primary key (the leading
// keyColumns columns). Statements are built once per type and run from the
// connection's statement cache; every value is bound.
template <class R>
struct Records {
    // An insert; with OnConflict::ignore a row with the same key is left as it is.
    static void insert(DatabaseConnection &db, const R &record, OnConflict conflict = OnConflict::abort)
    {
        // Any conflict value other than ignore takes the plain INSERT, which fails on a duplicate
        // key. SQLite's OR IGNORE also skips rows that break a NOT NULL, UNIQUE or CHECK
        // constraint, but a foreign key violation still fails.
        LayoutSql::execute(db, conflict == OnConflict::ignore ? insertIgnoreSql() : insertSql(),
                           record.values());
    }

    // Updates every column of the row with the record's key; false when there is none.
    static bool update(DatabaseConnection &db, const R &record)
    {
        // updateSql() has its SET placeholders first and the key placeholders last, so the values
        // are rotated to match. A history record's (tab_id, position, url) is bound as (url,
        // tab_id, position).
        const LayoutSql::Values all = record.values();
        LayoutSql::Values arguments(all.begin() + R::keyColumns, all.end());
        arguments.insert(arguments.end(), all.begin(), all.begin() + R::keyColumns);
        // SQLite counts a matched row as changed even if the new values equal the old ones, so the
        // result tells whether the row exists, not whether it differs.
        return LayoutSql::execute(db, updateSql(), arguments) > 0;
    }

    // Update by key, insert when no row was updated.
    static void save(DatabaseConnection &db, const R &record)
    {
        // The existing row is updated in place. An INSERT OR REPLACE would delete it first, and ON
        // DELETE CASCADE would then take its child rows along.
        if (!update(db, record))
            insert(db, record);
    }

    // `key` holds one value per key column, in column order: one for most record types, tab id and
    // then position for the history. Returns false when no row had that key.
    static bool deleteOne(DatabaseConnection &db, const LayoutSql::Values &key)
    {
        std::string sql = "DELETE FROM ";
        sql += R::table;
        sql += keyCondition();
        return LayoutSql::execute(db, sql, key) > 0;
    }

    static std::optional<R> fetchOne(DatabaseConnection &db, const LayoutSql::Values &key)
    {
        // The condition covers the whole primary key, so at most one row can come back.
        const std::vector<R> found = fetch(db, keyCondition(), key);
        if (found.empty())
            return std::nullopt;
        return found.front();
    }

    // The rows of "SELECT * FROM <table>" followed by `tail` (a WHERE and ORDER BY text
    // with placeholders for the arguments).
    static std::vector<R> fetch(DatabaseConnection &db, const std::string &tail,
                                const LayoutSql::Values &arguments = {})
    {
        std::vector<R> rows;
        // `tail` is appended straight to the table name and so has to start with a space, as
        // keyCondition() does. It becomes part of the SQL text; values belong in `arguments`.
        LayoutSql::query(db, "SELECT * FROM " + std::string(R::table) + tail, arguments,
                         [&](const SQLite::Statement &row) { rows.push_back(R::fromRow(row)); });
        return rows;
    }

private:
    static std::string columnList()
    {
        std::string text;
        for (const char *column : R::columns)
            text += (text.empty() ? "" : ", ") + std::string(column);
        return text;
    }
    static std::string placeholders()
    {
        std::string text;
        for (std::size_t i = 0; i < R::columns.size(); ++i)
            text += i == 0 ? "?" : ", ?";
        return text;
    }
    static const std::string &insertSql()
    {
        // A static inside a template member exists once per record type, so each type gets its own
        // text, built on first use.
        static const std::string sql = "INSERT INTO " + std::string(R::table) + " (" + columnList()
            + ") VALUES (" + placeholders() + ")";
        return sql;
    }
    static const std::string &insertIgnoreSql()
    {
        static const std::string sql = "INSERT OR IGNORE INTO " + std::string(R::table) + " ("
            + columnList() + ") VALUES (" + placeholders() + ")";
        return sql;
    }
    static const std::string &keyCondition()
    {
        // For the two-column history key this gives " WHERE tab_id = ? AND position = ?". The
        // leading space lets callers append it directly.
        static const std::string sql = [] {
            std::string text = " WHERE ";
            for (int i = 0; i < R::keyColumns; ++i)
                text += (i == 0 ? "" : " AND ") + std::string(R::columns[i]) + " = ?";
            return text;
        }();
        return sql;
    }
    static const std::string &updateSql()
    {
        // Key columns are left out of SET and appear only in the condition. The history type gives
        // "UPDATE zorvel_layout_tab_history SET url = ? WHERE tab_id = ? AND position = ?". A type
        // needs at least one column beyond its key, or the SET list would be empty.
        static const std::string sql = [] {
            std::string text = "UPDATE " + std::string(R::table) + " SET ";
            for (std::size_t i = R::keyColumns; i < R::columns.size(); ++i)
                text += (i == R::keyColumns ? "" : ", ") + std::string(R::columns[i]) + " = ?";
            return text + keyCondition();
        }();
        return sql;
    }
};

} // namespace Zorvel
