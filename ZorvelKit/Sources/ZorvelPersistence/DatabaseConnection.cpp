/*
 * Wraps one SQLite connection and keeps each prepared statement under its exact SQL text, so the
 * header's execute() and query() prepare a text once and afterwards only rebind it.
 */
#include "ZorvelPersistence/DatabaseConnection.h"

#include <sqlite3.h>

namespace Zorvel {

DatabaseConnection::DatabaseConnection(std::unique_ptr<SQLite::Database> database)
    : m_database(std::move(database))
{
}

SQLite::Statement &DatabaseConnection::cached(const std::string &sql)
{
    // A second call with the same text returns the same statement and resets it, so a row callback
    // must not run the SQL it is being called from.
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        auto statement = std::make_unique<SQLite::Statement>(*m_database, sql);
        found = m_statements.emplace(sql, std::move(statement)).first;
    } else {
        found->second->tryReset(); // a failed earlier step leaves its error in reset()
        found->second->clearBindings();
    }
    return *found->second;
}

void DatabaseConnection::executeScript(const std::string &sql)
{
    m_database->exec(sql);
}

std::int64_t DatabaseConnection::lastInsertRowID() const
{
    return m_database->getLastInsertRowid();
}

int DatabaseConnection::changes() const
{
    return sqlite3_changes(m_database->getHandle());
}

// SQLite turns autocommit off at BEGIN and back on at COMMIT or ROLLBACK, including a rollback it
// makes itself.
bool DatabaseConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_database->getHandle()) == 0;
}

} // namespace Zorvel
