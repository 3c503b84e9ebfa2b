#pragma once

#include "ZorvelWorkspace/WorkspaceSchema.h"

namespace Zorvel {

// The pins table zorvel_pins, created by migration "zorvel-pins-v1".
struct FilePinSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<FilePinSchema>);

// One zorvel_pins row: a pinned file of a workspace at its place in the Pinned section.
struct PinsTable {
    static constexpr const char *selectForSpace =
        "SELECT space_id, position, url, bookmark_id FROM zorvel_pins WHERE space_id = ? ORDER BY position";
    static constexpr const char *deleteForSpace = "DELETE FROM zorvel_pins WHERE space_id = ?";
    static constexpr const char *insert =
        "INSERT INTO zorvel_pins (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
    static constexpr const char *insertOrIgnore =
        "INSERT OR IGNORE INTO zorvel_pins (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
};
using PinRecord = OrderedURLRecord<PinsTable>;

} // namespace Zorvel
