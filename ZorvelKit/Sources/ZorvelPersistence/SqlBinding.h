#pragma once

#include <QByteArray>
#include <QString>
#include <SQLiteCpp/Statement.h>
#include <cstdint>
#include <optional>

// Typed binding of statement arguments and typed reading of columns. Every value
// that reaches SQL goes through here as a bound parameter, never as SQL text.
namespace Zorvel::Sql {

void bindValue(SQLite::Statement &statement, int index, const QString &value);
void bindValue(SQLite::Statement &statement, int index, const QByteArray &value);
void bindValue(SQLite::Statement &statement, int index, std::int64_t value);
void bindValue(SQLite::Statement &statement, int index, int value);
void bindValue(SQLite::Statement &statement, int index, double value);
void bindValue(SQLite::Statement &statement, int index, const std::optional<std::int64_t> &value);
void bindValue(SQLite::Statement &statement, int index, std::nullopt_t);

// Binds the arguments to the parameters 1, 2, 3, ... in order.
template <class... Args>
void bindAll(SQLite::Statement &statement, const Args &...args)
{
    int index = 1;
    (bindValue(statement, index++, args), ...);
}

// Column readers. The required forms throw DatabaseError on NULL, so a row that
// lacks a required value fails the whole fetch.
QString requiredText(const SQLite::Statement &row, int column);
QByteArray requiredBlob(const SQLite::Statement &row, int column);
std::int64_t requiredInteger(const SQLite::Statement &row, int column);
double requiredDouble(const SQLite::Statement &row, int column);
std::optional<std::int64_t> optionalInteger(const SQLite::Statement &row, int column);

} // namespace Zorvel::Sql
