#include "ZorvelWorkspace/Plugins/FilePinSchema.h"

namespace Zorvel {

void FilePinSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-pins-v1"), [](DatabaseConnection &db) {
        db.executeScript("CREATE TABLE zorvel_pins ("
                         "space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE, "
                         "position INTEGER NOT NULL, "
                         "url TEXT NOT NULL, "
                         "bookmark_id INTEGER REFERENCES zorvel_bookmarks ON DELETE SET NULL, "
                         "PRIMARY KEY (space_id, url))");
    });
}

std::vector<PinRecord> PinRecord::fetchForSpace(DatabaseConnection &db, const QString &spaceID)
{
    std::vector<PinRecord> records;
    db.query("SELECT space_id, position, url, bookmark_id FROM zorvel_pins WHERE space_id = ? ORDER BY position",
             [&](const SQLite::Statement &row) {
                 records.push_back({Sql::requiredText(row, 0), Sql::requiredInteger(row, 1),
                                    Sql::requiredText(row, 2), Sql::optionalInteger(row, 3)});
             },
             spaceID);
    return records;
}

void PinRecord::deleteForSpace(DatabaseConnection &db, const QString &spaceID)
{
    db.execute("DELETE FROM zorvel_pins WHERE space_id = ?", spaceID);
}

void PinRecord::insert(DatabaseConnection &db, OnConflict conflict) const
{
    static const std::string abort =
        "INSERT INTO zorvel_pins (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
    static const std::string ignore =
        "INSERT OR IGNORE INTO zorvel_pins (space_id, position, url, bookmark_id) VALUES (?, ?, ?, ?)";
    db.execute(conflict == OnConflict::ignore ? ignore : abort, spaceID, position, url, bookmarkID);
}

} // namespace Zorvel
