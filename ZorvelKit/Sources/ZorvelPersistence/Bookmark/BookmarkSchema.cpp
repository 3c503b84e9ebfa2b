/*
 * Registers the migration that creates the bookmark table and an index on the column used to look
 * up rows by address.
 */
#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"

namespace Zorvel {

void BookmarkSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-bookmarks-v1"), [](DatabaseConnection &db) {
        // AUTOINCREMENT keeps the id of a deleted row from being given to a later one.
        db.executeScript("CREATE TABLE zorvel_bookmarks ("
                         "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "blob BLOB NOT NULL, "
                         "url TEXT NOT NULL)");
        // The index is not unique: several rows may share an address, and lookups take the largest
        // id.
        db.executeScript("CREATE INDEX zorvel_bookmarks_url ON zorvel_bookmarks (url)");
    });
}

} // namespace Zorvel
