/*
 * Binds argument lists built at run time to cached statements and reads nullable columns back as
 * optionals. Arguments are numbered from 1 in list order, the way SQLite counts placeholders.
 * texts() and integer() build on the query() template, while execute() steps its statement itself;
 * both paths reset a failed statement before passing the error on, because the cache hands out the
 * same statement again.
 */
#include "ZorvelLayout/SqlValues.h"

#include "ZorvelPersistence/SqlBinding.h"

#include <QStringList>
#include <SQLiteCpp/Column.h>

namespace Zorvel::LayoutSql {

void Value::bind(SQLite::Statement &statement, int index) const
{
    std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            // An empty value has nothing to pass on; bind() with only an index binds NULL.
            if constexpr (std::same_as<T, std::monostate>)
                statement.bind(index);
            else
                Sql::bindValue(statement, index, value);
        },
        m_value);
}

int execute(DatabaseConnection &db, const std::string &sql, const Values &arguments)
{
    SQLite::Statement &statement = db.cached(sql);
    int index = 1;
    for (const Value &argument : arguments)
        argument.bind(statement, index++);
    try {
        statement.exec();
    } catch (...) {
        statement.tryReset();
        throw;
    }
    return db.changes();
}

QStringList texts(DatabaseConnection &db, const std::string &sql, const Values &arguments)
{
    QStringList result;
    query(db, sql, arguments, [&](const SQLite::Statement &row) {
        if (const auto text = optionalText(row, 0))
            result << *text;
    });
    return result;
}

std::optional<std::int64_t> integer(DatabaseConnection &db, const std::string &sql, const Values &arguments)
{
    std::optional<std::int64_t> result;
    bool first = true;
    query(db, sql, arguments, [&](const SQLite::Statement &row) {
        // The flag, not the result, marks the first row: for the rows NULL and 7 the answer stays
        // none instead of becoming 7.
        if (first)
            result = Sql::optionalInteger(row, 0);
        first = false;
    });
    return result;
}

std::optional<QString> optionalText(const SQLite::Statement &row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    return QString::fromUtf8(static_cast<const char *>(value.getBlob()), value.getBytes());
}

std::optional<double> optionalDouble(const SQLite::Statement &row, int column)
{
    const SQLite::Column value = row.getColumn(column);
    if (value.isNull())
        return std::nullopt;
    return value.getDouble();
}

} // namespace Zorvel::LayoutSql
