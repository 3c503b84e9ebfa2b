/*
 * Creates the marker table, and looks up and writes the rows that tell whether an import has been
 * done.
 */
#include "ZorvelWorkspace/ImportSchema.h"

namespace Zorvel {

void ImportSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-imports-v1"), [](DatabaseConnection &db) {
        db.executeScript("CREATE TABLE zorvel_imports (key TEXT NOT NULL PRIMARY KEY)");
    });
}

bool ImportRecord::exists(DatabaseConnection &db, const QString &key)
{
    std::int64_t count = 0;
    // count(*) yields exactly one row, and as key is the primary key the count is 0 or 1.
    db.query("SELECT count(*) FROM zorvel_imports WHERE key = ?",
             [&](const SQLite::Statement &row) { count = Sql::requiredInteger(row, 0); }, key);
    return count > 0;
}

void ImportRecord::insert(DatabaseConnection &db) const
{
    db.execute("INSERT OR IGNORE INTO zorvel_imports (key) VALUES (?)", key);
}

} // namespace Zorvel
