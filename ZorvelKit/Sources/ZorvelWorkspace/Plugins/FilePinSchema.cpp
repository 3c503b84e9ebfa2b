/*
 * Registers the migration that creates the pins table, with its links to spaces and bookmarks.
 */
#include "ZorvelWorkspace/Plugins/FilePinSchema.h"

namespace Zorvel {

void FilePinSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-pins-v1"), [](DatabaseConnection &db) {
        // A URL can be pinned once per space, but positions may repeat. With foreign keys
        // enforced, deleting a bookmark keeps the pin and nulls its bookmark_id.
        db.executeScript("CREATE TABLE zorvel_pins ("
                         "space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE, "
                         "position INTEGER NOT NULL, "
                         "url TEXT NOT NULL, "
                         "bookmark_id INTEGER REFERENCES zorvel_bookmarks ON DELETE SET NULL, "
                         "PRIMARY KEY (space_id, url))");
    });
}

} // namespace Zorvel
