/*
 * Brings a database up to date by running the registered migrations it has no record of. migrate()
 * reads the recorded identifiers once, then hands each missing migration to applyOne(), which runs
 * its body, its record and the foreign-key check in one transaction. An exception from any of them
 * ends the loop, so a later run starts again at the migration that failed.
 */
#include "ZorvelPersistence/DatabaseMigrator.h"

#include "ZorvelPersistence/DatabaseError.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QSet>
#include <QtGlobal>

namespace Zorvel {
namespace {

constexpr const char *createBookkeeping =
    "CREATE TABLE IF NOT EXISTS zorvel_migrations (identifier TEXT NOT NULL PRIMARY KEY)";

// The table keeps SQLite's implicit rowid beside its text key, and each insert gets a higher one,
// so this order is the order of application.
QStringList recordedIdentifiers(DatabaseConnection &connection)
{
    QStringList identifiers;
    connection.query("SELECT identifier FROM zorvel_migrations ORDER BY rowid",
                     [&](const SQLite::Statement &row) { identifiers << Sql::requiredText(row, 0); });
    return identifiers;
}

// Reads the first foreign-key violation of the whole database, if any.
void requireNoForeignKeyViolation(DatabaseConnection &connection)
{
    QString violation;
    // Each row names the table holding the broken reference in column 0 and the table it refers to
    // in column 2. Only the first row is kept for the message.
    connection.query("PRAGMA foreign_key_check", [&](const SQLite::Statement &row) {
        if (violation.isEmpty())
            violation = QStringLiteral("FOREIGN KEY constraint violation - from %1 to %2")
                            .arg(Sql::requiredText(row, 0), Sql::requiredText(row, 2));
    });
    if (!violation.isEmpty())
        throw DatabaseError(violation.toStdString());
}

// Remembers whether foreign keys were enforced, turns enforcement off, runs the migration, and
// puts the setting back on both the success and the failure path. With enforcement off, a body can
// drop and rebuild a table that others refer to; the check before COMMIT then stands in for it.
void applyOne(DatabaseConnection &connection, const QString &identifier,
              const DatabaseMigrator::Body &body)
{
    // The pragma has no effect inside a transaction, so it is switched around it.
    bool enforced = false;
    connection.query("PRAGMA foreign_keys",
                     [&](const SQLite::Statement &row) { enforced = Sql::requiredInteger(row, 0) != 0; });
    connection.executeScript("PRAGMA foreign_keys = OFF");
    const auto restore = [&] {
        if (enforced)
            connection.executeScript("PRAGMA foreign_keys = ON");
    };
    try {
        connection.executeScript("BEGIN IMMEDIATE");
        try {
            body(connection);
            connection.execute("INSERT INTO zorvel_migrations (identifier) VALUES (?)", identifier);
            requireNoForeignKeyViolation(connection);
            connection.executeScript("COMMIT");
        } catch (...) {
            // SQLite may have ended the transaction itself, for instance on a full disk, and
            // ROLLBACK would then fail. An error from ROLLBACK is swallowed so that the caller
            // sees the migration's own failure.
            if (connection.inTransaction()) {
                try {
                    connection.executeScript("ROLLBACK");
                } catch (...) {
                }
            }
            throw;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace

// The identifier is what the database remembers, so renaming a migration that was already applied
// would make it run again.
void DatabaseMigrator::registerMigration(const QString &identifier, Body body)
{
    for (const Migration &migration : m_migrations) {
        if (migration.identifier == identifier)
            qFatal("Migration %s is already registered", qPrintable(identifier));
    }
    m_migrations.push_back({identifier, std::move(body)});
}

QStringList DatabaseMigrator::identifiers() const
{
    QStringList result;
    for (const Migration &migration : m_migrations)
        result << migration.identifier;
    return result;
}

void DatabaseMigrator::migrate(DatabaseWriter &writer) const
{
    // Uses withConnection() rather than write(), whose open transaction would make BEGIN IMMEDIATE
    // fail.
    writer.withConnection([&](DatabaseConnection &connection) {
        connection.executeScript(createBookkeeping);
        const QStringList recorded = recordedIdentifiers(connection);
        const QSet<QString> applied(recorded.begin(), recorded.end());
        // Goes by identifier, not by position: with A, B and C registered and A and C recorded,
        // only B runs, and it is recorded after C.
        for (const Migration &migration : m_migrations) {
            if (!applied.contains(migration.identifier))
                applyOne(connection, migration.identifier, migration.body);
        }
    });
}

QStringList DatabaseMigrator::appliedIdentifiers(DatabaseWriter &writer)
{
    return writer.read([](DatabaseConnection &connection) {
        std::int64_t tables = 0;
        // A database that was never migrated has no bookkeeping table, and selecting from it would
        // throw; it gives an empty list instead, and nothing is created.
        connection.query(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
            [&](const SQLite::Statement &row) { tables = Sql::requiredInteger(row, 0); },
            QStringLiteral("zorvel_migrations"));
        return tables > 0 ? recordedIdentifiers(connection) : QStringList();
    });
}

} // namespace Zorvel
