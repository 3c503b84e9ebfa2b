#pragma once

#include "ZorvelWorkspace/WorkspaceSchema.h"

namespace Zorvel {

// The pins table zorvel_pins, created by migration "zorvel-pins-v1".
struct FilePinSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<FilePinSchema>);

// One zorvel_pins row.
struct PinRecord {
    QString spaceID;
    std::int64_t position = 0;
    QString url;
    std::optional<std::int64_t> bookmarkID;

    static std::vector<PinRecord> fetchForSpace(DatabaseConnection &db, const QString &spaceID);
    static void deleteForSpace(DatabaseConnection &db, const QString &spaceID);
    void insert(DatabaseConnection &db, OnConflict conflict = OnConflict::abort) const;
    friend bool operator==(const PinRecord &, const PinRecord &) = default;
};

} // namespace Zorvel
