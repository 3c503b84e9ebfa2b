/*
 * Creates the workspace tables in one migration and moves rows between them and plain record
 * structs. The fetch functions read columns by index into aggregate fields, so the SELECT list,
 * the indexes and the field order in the header have to agree. Inserts choose between an aborting
 * and an ignoring statement through OnConflict. The other three tables reference zorvel_spaces, so
 * a workspace row has to exist before its roots, recents or tree state where foreign keys are
 * enforced.
 */
#include "ZorvelWorkspace/WorkspaceSchema.h"

namespace Zorvel {
namespace {

// The two statement texts of an insert; the conflict clause is fixed text, never input.
const std::string &pick(OnConflict conflict, const std::string &abort, const std::string &ignore)
{
    // Returns a reference, so both strings must outlive the call; the callers pass function-local
    // statics.
    return conflict == OnConflict::ignore ? ignore : abort;
}

} // namespace

void WorkspaceSchema::registerMigrations(DatabaseMigrator &migrator)
{
    migrator.registerMigration(QStringLiteral("zorvel-workspace-v1"), [](DatabaseConnection &db) {
        // position has no uniqueness constraint, so rows can be renumbered one at a time: swapping
        // 0 and 1 passes through a moment where both rows hold the same number.
        db.executeScript("CREATE TABLE zorvel_spaces ("
                         "id TEXT NOT NULL PRIMARY KEY, "
                         "name TEXT NOT NULL, "
                         "icon TEXT NOT NULL, "
                         "position INTEGER NOT NULL)");
        // The key pairs workspace and URL: two workspaces may share a folder, but one workspace
        // cannot list it twice. Deleting a bookmark row clears bookmark_id and keeps the root.
        db.executeScript("CREATE TABLE zorvel_roots ("
                         "space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE, "
                         "position INTEGER NOT NULL, "
                         "url TEXT NOT NULL, "
                         "bookmark_id INTEGER REFERENCES zorvel_bookmarks ON DELETE SET NULL, "
                         "PRIMARY KEY (space_id, url))");
        db.executeScript("CREATE TABLE zorvel_recents ("
                         "space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE, "
                         "url TEXT NOT NULL, "
                         "last_opened DOUBLE NOT NULL, "
                         "bookmark_id INTEGER REFERENCES zorvel_bookmarks ON DELETE SET NULL, "
                         "PRIMARY KEY (space_id, url))");
        db.executeScript("CREATE TABLE zorvel_tree_state ("
                         "space_id TEXT NOT NULL REFERENCES zorvel_spaces ON DELETE CASCADE, "
                         "kind TEXT NOT NULL CHECK (kind IN ('expanded', 'selection')), "
                         "row_key TEXT NOT NULL, "
                         "PRIMARY KEY (space_id, kind, row_key))");
    });
}

// --- zorvel_spaces ---

std::vector<SpaceRecord> SpaceRecord::fetchAllOrdered(DatabaseConnection &db)
{
    std::vector<SpaceRecord> records;
    db.query("SELECT id, name, icon, position FROM zorvel_spaces ORDER BY position",
             [&](const SQLite::Statement &row) {
                 records.push_back({Sql::requiredText(row, 0), Sql::requiredText(row, 1),
                                    Sql::requiredText(row, 2), Sql::requiredInteger(row, 3)});
             });
    return records;
}

void SpaceRecord::insert(DatabaseConnection &db, OnConflict conflict) const
{
    static const std::string abort = "INSERT INTO zorvel_spaces (id, name, icon, position) VALUES (?, ?, ?, ?)";
    static const std::string ignore = "INSERT OR IGNORE INTO zorvel_spaces (id, name, icon, position) VALUES (?, ?, ?, ?)";
    db.execute(pick(conflict, abort, ignore), id, name, icon, position);
}

void SpaceRecord::save(DatabaseConnection &db) const
{
    // A count of 0 means no row has this id, as SQLite also counts rows rewritten with equal
    // values. Updating in place keeps the dependent rows; INSERT OR REPLACE would delete the
    // workspace first and cascade into them.
    if (db.execute("UPDATE zorvel_spaces SET name = ?, icon = ?, position = ? WHERE id = ?", name, icon,
                   position, id) == 0)
        insert(db);
}

bool SpaceRecord::deleteOne(DatabaseConnection &db, const QString &id)
{
    // Cascades to the workspace's roots, recents and tree state; false when no row had this id.
    return db.execute("DELETE FROM zorvel_spaces WHERE id = ?", id) > 0;
}

// --- zorvel_recents ---

std::vector<RecentRecord> RecentRecord::fetchForSpace(DatabaseConnection &db, const QString &spaceID)
{
    std::vector<RecentRecord> records;
    db.query("SELECT space_id, url, last_opened, bookmark_id FROM zorvel_recents "
             "WHERE space_id = ? ORDER BY last_opened DESC",
             [&](const SQLite::Statement &row) {
                 // bookmark_id is the one nullable column here, hence the optional read.
                 records.push_back({Sql::requiredText(row, 0), Sql::requiredText(row, 1),
                                    Sql::requiredDouble(row, 2), Sql::optionalInteger(row, 3)});
             },
             spaceID);
    return records;
}

void RecentRecord::deleteForSpace(DatabaseConnection &db, const QString &spaceID)
{
    db.execute("DELETE FROM zorvel_recents WHERE space_id = ?", spaceID);
}

std::int64_t RecentRecord::countAll(DatabaseConnection &db)
{
    std::int64_t count = 0;
    // An aggregate without GROUP BY yields exactly one row, 0 for an empty table.
    db.query("SELECT count(*) FROM zorvel_recents",
             [&](const SQLite::Statement &row) { count = Sql::requiredInteger(row, 0); });
    return count;
}

// With ignore, a second row for the same workspace and URL is dropped and the stored last_opened
// stays. OR IGNORE does not cover foreign keys, so a missing workspace is an error in both modes.
void RecentRecord::insert(DatabaseConnection &db, OnConflict conflict) const
{
    static const std::string abort =
        "INSERT INTO zorvel_recents (space_id, url, last_opened, bookmark_id) VALUES (?, ?, ?, ?)";
    static const std::string ignore =
        "INSERT OR IGNORE INTO zorvel_recents (space_id, url, last_opened, bookmark_id) VALUES (?, ?, ?, ?)";
    db.execute(pick(conflict, abort, ignore), spaceID, url, lastOpened, bookmarkID);
}

// --- zorvel_tree_state ---

std::vector<TreeStateRecord> TreeStateRecord::fetchForSpace(DatabaseConnection &db, const QString &spaceID)
{
    std::vector<TreeStateRecord> records;
    // There is no ORDER BY, so callers cannot rely on a row order.
    db.query("SELECT space_id, kind, row_key FROM zorvel_tree_state WHERE space_id = ?",
             [&](const SQLite::Statement &row) {
                 records.push_back({Sql::requiredText(row, 0), Sql::requiredText(row, 1),
                                    Sql::requiredText(row, 2)});
             },
             spaceID);
    return records;
}

// Under ignore a repeated key, or a kind outside the CHECK list, is skipped without an error.
void TreeStateRecord::insert(DatabaseConnection &db, OnConflict conflict) const
{
    static const std::string abort =
        "INSERT INTO zorvel_tree_state (space_id, kind, row_key) VALUES (?, ?, ?)";
    static const std::string ignore =
        "INSERT OR IGNORE INTO zorvel_tree_state (space_id, kind, row_key) VALUES (?, ?, ?)";
    db.execute(pick(conflict, abort, ignore), spaceID, kind, rowKey);
}

} // namespace Zorvel
