#include "ZorvelPersistence/DatabaseWriter.h"

#include <SQLiteCpp/Database.h>

namespace Zorvel {

DatabaseWriter::DatabaseWriter(std::unique_ptr<SQLite::Database> database, QString path)
    : m_connection(std::make_unique<DatabaseConnection>(std::move(database)))
    , m_path(std::move(path))
{
}

std::shared_ptr<DatabaseWriter> DatabaseWriter::openFile(const QString &path,
                                                         std::chrono::milliseconds busyTimeout)
{
    auto database = std::make_unique<SQLite::Database>(
        path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, int(busyTimeout.count()));
    // SQLite opens lazily: switching the journal mode is the first real read, so a
    // file that is not a database fails here, before anything is written to it.
    database->exec("PRAGMA journal_mode = WAL");
    database->exec("PRAGMA synchronous = NORMAL");
    database->exec("PRAGMA foreign_keys = ON");
    return std::shared_ptr<DatabaseWriter>(new DatabaseWriter(std::move(database), path));
}

std::shared_ptr<DatabaseWriter> DatabaseWriter::openInMemory()
{
    auto database = std::make_unique<SQLite::Database>(
        ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    database->exec("PRAGMA foreign_keys = ON");
    return std::shared_ptr<DatabaseWriter>(new DatabaseWriter(std::move(database), QString()));
}

void DatabaseWriter::begin()
{
    m_connection->executeScript("BEGIN IMMEDIATE");
}

void DatabaseWriter::commit()
{
    m_connection->executeScript("COMMIT");
}

void DatabaseWriter::rollback() noexcept
{
    if (!m_connection->inTransaction())
        return; // SQLite already rolled back (for instance after a full disk)
    try {
        m_connection->executeScript("ROLLBACK");
    } catch (...) {
    }
}

} // namespace Zorvel
