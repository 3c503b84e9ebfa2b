#include "ZorvelPersistence/DatabaseWriter.h"

#include <QFile>

#include <SQLiteCpp/Database.h>

#include <fcntl.h>
#include <unistd.h>

namespace Zorvel {

namespace {

// A new database holds the user's folders and windows: only its owner may read it.
// SQLite gives its side files (the write-ahead log and its index) the same mode.
void createOwnerOnly(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd); // an empty file is an empty database
}

} // namespace

DatabaseWriter::DatabaseWriter(std::unique_ptr<SQLite::Database> database, QString path)
    : m_connection(std::make_unique<DatabaseConnection>(std::move(database)))
    , m_path(std::move(path))
{
}

std::shared_ptr<DatabaseWriter> DatabaseWriter::openFile(const QString &path,
                                                         std::chrono::milliseconds busyTimeout)
{
    createOwnerOnly(path);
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
