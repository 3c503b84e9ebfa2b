#pragma once

#include "ZorvelPersistence/DatabaseConnection.h"

#include <QString>
#include <SQLiteCpp/Statement.h>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Bound arguments of any SQLite type, so that statements whose argument lists are
// built at run time (scope conditions, optional columns) still bind every value as a
// parameter of a cached statement.
namespace Zorvel::LayoutSql {

class Value {
public:
    Value() = default; // NULL
    Value(std::nullopt_t) {}
    Value(const QString &text) : m_value(text) {}
    Value(const char *) = delete; // texts are QStrings; avoids a silent bool conversion
    Value(double number) : m_value(number) {}
    template <std::integral T>
    Value(T number)
    {
        if constexpr (std::same_as<T, bool>)
            m_value = std::int64_t(number ? 1 : 0);
        else
            m_value = std::int64_t(number);
    }
    template <class T>
    Value(const std::optional<T> &value)
    {
        if (value)
            *this = Value(*value);
    }

    void bind(SQLite::Statement &statement, int index) const;

private:
    std::variant<std::monostate, std::int64_t, double, QString> m_value;
};

using Values = std::vector<Value>;

// Runs a statement that returns no rows; returns the number of rows it changed.
int execute(DatabaseConnection &db, const std::string &sql, const Values &arguments = {});

// Runs a query; calls onRow(row) for each result row.
template <class OnRow>
void query(DatabaseConnection &db, const std::string &sql, const Values &arguments, OnRow &&onRow)
{
    SQLite::Statement &statement = db.cached(sql);
    int index = 1;
    for (const Value &argument : arguments)
        argument.bind(statement, index++);
    try {
        while (statement.executeStep())
            onRow(static_cast<const SQLite::Statement &>(statement));
    } catch (...) {
        statement.tryReset();
        throw;
    }
    statement.tryReset(); // ends the statement's read at once
}

// The first column of every row as text (rows whose value is NULL are skipped).
QStringList texts(DatabaseConnection &db, const std::string &sql, const Values &arguments);
// The integer in the first column of the first row; none for no row or NULL.
std::optional<std::int64_t> integer(DatabaseConnection &db, const std::string &sql, const Values &arguments);

// Column readers for the nullable column types the layout tables have.
std::optional<QString> optionalText(const SQLite::Statement &row, int column);
std::optional<double> optionalDouble(const SQLite::Statement &row, int column);

// Runs `body` inside a savepoint of the caller's transaction: released when the body
// returns, rolled back to its start (and rethrown) when it throws, so a failed step
// leaves nothing of its own behind while the enclosing transaction goes on.
template <class Body>
void inSavepoint(DatabaseConnection &db, Body &&body)
{
    db.executeScript("SAVEPOINT zorvel_layout_step");
    try {
        body();
    } catch (...) {
        try {
            db.executeScript("ROLLBACK TO zorvel_layout_step");
            db.executeScript("RELEASE zorvel_layout_step");
        } catch (...) {
        }
        throw;
    }
    db.executeScript("RELEASE zorvel_layout_step");
}

} // namespace Zorvel::LayoutSql
