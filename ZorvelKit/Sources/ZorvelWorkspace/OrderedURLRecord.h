#pragma once

#include "ZorvelPersistence/DatabaseConnection.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace Zorvel {

// How an insert treats a row whose primary key is already taken.
enum class OnConflict { abort, ignore };

// A row that places a URL of a workspace at a position, with an optional bookmark
// id: (space_id, position, url, bookmark_id). The roots and the pins tables share
// this shape; `Table` names the fixed statements of one of them.
template <class Table>
struct OrderedURLRecord {
    QString spaceID;
    std::int64_t position = 0;
    QString url;
    std::optional<std::int64_t> bookmarkID;

    // The workspace's rows ordered by position.
    static std::vector<OrderedURLRecord> fetchForSpace(DatabaseConnection &db, const QString &id)
    {
        std::vector<OrderedURLRecord> records;
        db.query(Table::selectForSpace,
                 [&](const SQLite::Statement &row) {
                     records.push_back({Sql::requiredText(row, 0), Sql::requiredInteger(row, 1),
                                        Sql::requiredText(row, 2), Sql::optionalInteger(row, 3)});
                 },
                 id);
        return records;
    }

    static void deleteForSpace(DatabaseConnection &db, const QString &id)
    {
        db.execute(Table::deleteForSpace, id);
    }

    void insert(DatabaseConnection &db, OnConflict conflict = OnConflict::abort) const
    {
        db.execute(conflict == OnConflict::ignore ? Table::insertOrIgnore : Table::insert, spaceID, position, url,
                   bookmarkID);
    }

    friend bool operator==(const OrderedURLRecord &, const OrderedURLRecord &) = default;
};

} // namespace Zorvel
