#include "ZorvelPersistence/DatabaseWriter.h"

#include "ZorvelPersistence/DatabaseClaim.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/UserNotices.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <optional>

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

// Whether the user was told of a write the database lost, since the last write that
// went through: said once per spell, as failed document saves are.
std::atomic_bool lostWriteTold{false};

// The reason a write failed when the storage under the database failed it (a full
// disk, a read-only or damaged file): then a change the user made is not kept. None
// for a statement's own mistake, such as a broken constraint, which callers expect.
std::optional<QString> storageFailure(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const SQLite::Exception &error) {
        switch (error.getErrorCode() & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QString::fromUtf8(error.what());
        default:
            return std::nullopt;
        }
    } catch (...) {
    }
    return std::nullopt;
}

void tellLostWrite(const QString &path, const QString &reason)
{
    Platform::Logger(QLatin1String(Platform::appIdentifier), QStringLiteral("database"))
        .error(QStringLiteral("A write to the database %1 failed: %2").arg(path, reason));
    if (lostWriteTold.exchange(true))
        return;
    const auto post = [path, reason] {
        Platform::UserNotices::post(
            QCoreApplication::translate("ZorvelPersistence", "Changes Could Not Be Saved"),
            QCoreApplication::translate("ZorvelPersistence",
                                        "A change to your workspaces, folders, pins, recent files or windows could "
                                        "not be saved in “%1” (%2). It stays in effect until you quit, but may be "
                                        "missing at the next launch.")
                .arg(path, reason));
    };
    // Notices belong to the GUI thread; a worker's write is told from there.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        QMetaObject::invokeMethod(app, post, Qt::QueuedConnection);
    else
        post();
}

} // namespace

DatabaseWriter::DatabaseWriter(std::unique_ptr<SQLite::Database> database, QString path)
    : m_connection(std::make_unique<DatabaseConnection>(std::move(database)))
    , m_path(std::move(path))
{
}

DatabaseWriter::~DatabaseWriter() = default;

void DatabaseWriter::keepClaim(std::unique_ptr<DatabaseClaim> claim)
{
    m_claim = std::move(claim);
}

void DatabaseWriter::giveUpClaim()
{
    m_claim.reset();
}

std::shared_ptr<DatabaseWriter> DatabaseWriter::openFile(const QString &path,
                                                         std::chrono::milliseconds busyTimeout,
                                                         std::chrono::milliseconds holderWait)
{
    createOwnerOnly(path);
    auto database = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                       int(std::max(busyTimeout, holderWait).count()));
    // The process is the database's only user (one instance per user), so it holds the
    // database to itself: in exclusive locking mode the write-ahead log's index lives in
    // the process's own memory instead of a memory-mapped side file, whose failing write
    // (a full or read-only disk, a file made immutable) would kill the process with
    // SIGBUS. For the same reason no page of the database is mapped into memory. A write
    // that the file refuses then fails as an ordinary error, told like a full disk.
    database->exec("PRAGMA locking_mode = EXCLUSIVE");
    database->exec("PRAGMA mmap_size = 0");
    // SQLite opens lazily: switching the journal mode is the first real read, so a
    // file that is not a database (or one another process holds) fails here, before
    // anything is written to it.
    database->exec("PRAGMA journal_mode = WAL");
    database->setBusyTimeout(int(busyTimeout.count()));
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
    m_changesAtBegin = m_connection->sqlite().getTotalChanges();
}

void DatabaseWriter::commit()
{
    m_connection->executeScript("COMMIT");
    // Only a write that changed something reached the storage: one that changed nothing
    // commits on a full or frozen disk all the same, and says nothing of whether the
    // storage takes writes again.
    if (m_connection->sqlite().getTotalChanges() != m_changesAtBegin)
        lostWriteTold = false;
}

void DatabaseWriter::rollback() noexcept
{
    // Runs in write()'s handler: the failure that undoes the transaction is the
    // current exception.
    try {
        if (const std::optional<QString> reason = storageFailure(std::current_exception()))
            tellLostWrite(m_path, *reason);
    } catch (...) {
    }
    if (!m_connection->inTransaction())
        return; // SQLite already rolled back (for instance after a full disk)
    try {
        m_connection->executeScript("ROLLBACK");
    } catch (...) {
    }
}

} // namespace Zorvel
