/*
 * Converts between Qt or C++ values and SQLite parameters and columns. The bindValue() overloads
 * are picked by argument type when bindAll() numbers the arguments from 1, while the readers count
 * columns from 0. The required readers all pass through nonNullColumn(), which is where a NULL
 * becomes an exception.
 */
#include "ZorvelPersistence/SqlBinding.h"

#include "ZorvelPersistence/DatabaseError.h"

#include <SQLiteCpp/Column.h>

namespace Zorvel::Sql {

// Binds UTF-8 text. A null QString is bound as empty text, not as SQL NULL.
void bindValue(SQLite::Statement &statement, int index, const QString &value)
{
    statement.bind(index, value.toStdString());
}

void bindValue(SQLite::Statement &statement, int index, const QByteArray &value)
{
    statement.bind(index, value.constData(), int(value.size()));
}

void bindValue(SQLite::Statement &statement, int index, std::int64_t value)
{
    statement.bind(index, int64_t(value));
}

void bindValue(SQLite::Statement &statement, int index, int value)
{
    statement.bind(index, int32_t(value));
}

void bindValue(SQLite::Statement &statement, int index, double value)
{
    statement.bind(index, value);
}

// An empty optional binds SQL NULL, which optionalInteger() reads back as none.
void bindValue(SQLite::Statement &statement, int index, const std::optional<std::int64_t> &value)
{
    if (value)
        statement.bind(index, int64_t(*value));
    else
        statement.bind(index);
}

void bindValue(SQLite::Statement &statement, int index, std::nullopt_t)
{
    statement.bind(index);
}

namespace {

SQLite::Column nonNullColumn(const SQLite::Statement &row, int column)
{
    SQLite::Column value = row.getColumn(column);
    // SQLite itself would convert NULL to 0 or to an empty value, so without this check a missing
    // value would pass for a real one.
    if (value.isNull())
        throw DatabaseError(std::string("unexpected NULL in column ") + value.getName());
    return value;
}

} // namespace

QString requiredText(const SQLite::Statement &row, int column)
{
    const SQLite::Column value = nonNullColumn(row, column);
    // Takes the length from the column instead of stopping at a zero byte, so text with embedded
    // zeros is read whole.
    return QString::fromUtf8(static_cast<const char *>(value.getBlob()), value.getBytes());
}

QByteArray requiredBlob(const SQLite::Statement &row, int column)
{
    const SQLite::Column value = nonNullColumn(row, column);
    return QByteArray(static_cast<const char *>(value.getBlob()), value.getBytes());
}

std::int64_t requiredInteger(const SQLite::Statement &row, int column)
{
    return nonNullColumn(row, column).getInt64();
}

double requiredDouble(const SQLite::Statement &row, int column)
{
    return nonNullColumn(row, column).getDouble();
}

std::optional<std::int64_t> optionalInteger(const SQLite::Statement &row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    return value.getInt64();
}

} // namespace Zorvel::Sql
