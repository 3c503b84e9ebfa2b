#pragma once

#include "ZorvelWorkspace/OrderedURLRecord.h"

#include "ZorvelPersistence/PersistenceSchema.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace Zorvel {

// The workspace tables: zorvel_spaces, zorvel_roots, zorvel_recents and
// zorvel_tree_state, created by migration "zorvel-workspace-v1".
struct WorkspaceSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<WorkspaceSchema>);

// One zorvel_spaces row.
struct SpaceRecord {
    QString id;
    QString name;
    QString icon;
    std::int64_t position = 0;

    static std::vector<SpaceRecord> fetchAllOrdered(DatabaseConnection &db);
    void insert(DatabaseConnection &db, OnConflict conflict = OnConflict::abort) const;
    // Updates the row with this id, inserting it when there is none.
    void save(DatabaseConnection &db) const;
    static bool deleteOne(DatabaseConnection &db, const QString &id);
    friend bool operator==(const SpaceRecord &, const SpaceRecord &) = default;
};

// One zorvel_roots row: a root folder of a workspace at its position.
struct RootsTable {
    static constexpr const char *selectForSpace =
        "SELECT space_id, position, url, bookmark_id FROM zorvel_roots WHERE space_id = ? ORDER BY position";
    static constexpr const char *deleteForSpace = "DELETE FROM zorvel_roots WHERE space_id = ?";
    static constexpr const char *insert =
        "INSERT INTO zorvel_roots (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
    static constexpr const char *insertOrIgnore =
        "INSERT OR IGNORE INTO zorvel_roots (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
};
using RootRecord = OrderedURLRecord<RootsTable>;

// One zorvel_recents row.
struct RecentRecord {
    QString spaceID;
    QString url;
    double lastOpened = 0;
    std::optional<std::int64_t> bookmarkID;

    // Newest first (by last_opened, descending).
    static std::vector<RecentRecord> fetchForSpace(DatabaseConnection &db, const QString &spaceID);
    static void deleteForSpace(DatabaseConnection &db, const QString &spaceID);
    static std::int64_t countAll(DatabaseConnection &db);
    void insert(DatabaseConnection &db, OnConflict conflict = OnConflict::abort) const;
    friend bool operator==(const RecentRecord &, const RecentRecord &) = default;
};

// One zorvel_tree_state row: kind is "expanded" or "selection".
struct TreeStateRecord {
    QString spaceID;
    QString kind;
    QString rowKey;

    static std::vector<TreeStateRecord> fetchForSpace(DatabaseConnection &db, const QString &spaceID);
    void insert(DatabaseConnection &db, OnConflict conflict = OnConflict::abort) const;
    friend bool operator==(const TreeStateRecord &, const TreeStateRecord &) = default;
};

} // namespace Zorvel
