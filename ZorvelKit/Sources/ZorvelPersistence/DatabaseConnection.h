#pragma once

#include "ZorvelPersistence/SqlBinding.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace Zorvel {

// One SQLite connection with its cache of prepared statements. Statements are
// prepared once per connection and reused; every argument is a bound parameter.
class DatabaseConnection {
public:
    explicit DatabaseConnection(std::unique_ptr<SQLite::Database> database);
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    SQLite::Database &sqlite() { return *m_database; }

    // The cached statement for this SQL text, reset and with its bindings cleared.
    SQLite::Statement &cached(const std::string &sql);

    // Runs a statement that returns no rows, with bound arguments; returns the
    // number of rows it changed.
    template <class... Args>
    int execute(const std::string &sql, const Args &...args)
    {
        SQLite::Statement &statement = cached(sql);
        Sql::bindAll(statement, args...);
        statement.exec();
        return changes();
    }

    // Runs a query with bound arguments; calls onRow(statement) for each row.
    template <class OnRow, class... Args>
    void query(const std::string &sql, OnRow &&onRow, const Args &...args)
    {
        SQLite::Statement &statement = cached(sql);
        Sql::bindAll(statement, args...);
        while (statement.executeStep())
            onRow(static_cast<const SQLite::Statement &>(statement));
        statement.tryReset(); // end the statement's read at once
    }

    // Runs SQL text without arguments (pragmas, transaction control, schema).
    void executeScript(const std::string &sql);

    std::int64_t lastInsertRowID() const;
    int changes() const;
    bool inTransaction() const;

private:
    std::unique_ptr<SQLite::Database> m_database;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> m_statements;
};

} // namespace Zorvel
