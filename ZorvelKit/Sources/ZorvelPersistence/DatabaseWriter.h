#pragma once

#include "ZorvelPersistence/DatabaseConnection.h"

#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>

namespace Zorvel {

class DatabaseClaim;

// The process's database writer: one connection that every store shares and that
// serialises all access. A file database runs in write-ahead-log mode with
// synchronous=NORMAL, a busy timeout and exclusive locking (no other connection opens
// it meanwhile); both enforce foreign keys, the in-memory one has no timeout.
//
// read() runs a function on the connection and returns its result or rethrows its
// error. write() runs it inside one transaction that commits when the function
// returns and rolls back when it throws, and rethrows.
class DatabaseWriter {
public:
    // Opens (creating when missing, readable by its owner only) the database file,
    // waiting up to `holderWait` (at least the busy timeout) for a connection that
    // holds it to let go. Throws SQLite::Exception when the file cannot be opened, is
    // not a database or is still held; the file is then left as it was.
    static std::shared_ptr<DatabaseWriter> openFile(const QString &path, std::chrono::milliseconds busyTimeout,
                                                    std::chrono::milliseconds holderWait = {});
    static std::shared_ptr<DatabaseWriter> openInMemory();
    ~DatabaseWriter();

    QString path() const { return m_path; }
    bool isInMemory() const { return m_path.isEmpty(); }

    // Keeps the process's claim on the database file (see DatabaseClaim) for as long as
    // the writer holds the file, or until the process gives it up as it ends. GUI thread.
    void keepClaim(std::unique_ptr<DatabaseClaim> claim);
    void giveUpClaim();

    template <class F>
    auto read(F &&function) -> std::invoke_result_t<F, DatabaseConnection &>
    {
        std::lock_guard lock(m_mutex);
        return function(*m_connection);
    }

    template <class F>
    auto write(F &&function) -> std::invoke_result_t<F, DatabaseConnection &>
    {
        std::lock_guard lock(m_mutex);
        try {
            // A write the storage refuses at its start is a lost write too, told as
            // one. No other connection can hold the database (exclusive locking) and a
            // database nobody may write does not open, so that is left to a failing disk.
            begin();
            if constexpr (std::is_void_v<std::invoke_result_t<F, DatabaseConnection &>>) {
                function(*m_connection);
                commit();
            } else {
                auto result = function(*m_connection);
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    // Runs a function on the connection outside any transaction the writer starts;
    // the migrator uses it to switch pragmas that a transaction would ignore.
    template <class F>
    auto withConnection(F &&function) -> std::invoke_result_t<F, DatabaseConnection &>
    {
        std::lock_guard lock(m_mutex);
        return function(*m_connection);
    }

private:
    DatabaseWriter(std::unique_ptr<SQLite::Database> database, QString path);
    void begin();
    void commit();
    void rollback() noexcept;

    std::recursive_mutex m_mutex;
    std::unique_ptr<DatabaseConnection> m_connection;
    QString m_path;
    // The connection's count of changed rows when the current transaction began.
    int m_changesAtBegin = 0;
    std::unique_ptr<DatabaseClaim> m_claim;
};

} // namespace Zorvel
