/*
 * Maps rows of the bookmark table to records and back, on a connection the caller supplies. Both
 * fetches select id, blob and url in the order in which decode() reads them by position, so a
 * change to one column list must be made in all three places.
 */
#include "ZorvelPersistence/Bookmark/BookmarkRecord.h"

#include "ZorvelPersistence/DatabaseError.h"

namespace Zorvel {
namespace {

BookmarkRecord decode(const SQLite::Statement &row)
{
    return BookmarkRecord{Sql::optionalInteger(row, 0), Sql::requiredBlob(row, 1),
                          Sql::requiredText(row, 2)};
}

} // namespace

QString BookmarkRecord::name(CodingKey key)
{
    switch (key) {
    case CodingKey::id:
        return QStringLiteral("id");
    case CodingKey::blob:
        return QStringLiteral("blob");
    case CodingKey::url:
        return QStringLiteral("url");
    }
    return {};
}

std::optional<BookmarkRecord::CodingKey> BookmarkRecord::codingKey(const QString &text)
{
    // Searching through name() keeps both directions in step; a key added to the enum must be
    // added to this list too, or its text is not recognized.
    for (CodingKey key : {CodingKey::id, CodingKey::blob, CodingKey::url}) {
        if (name(key) == text)
            return key;
    }
    return std::nullopt;
}

std::optional<BookmarkRecord> BookmarkRecord::fetchOne(DatabaseConnection &db, std::int64_t id)
{
    // Stays empty when the query gives no row, which is how a missing id is reported.
    std::optional<BookmarkRecord> record;
    db.query("SELECT id, blob, url FROM zorvel_bookmarks WHERE id = ?",
             [&](const SQLite::Statement &row) { record = decode(row); }, id);
    return record;
}

std::optional<BookmarkRecord> BookmarkRecord::fetchNewest(DatabaseConnection &db, const QString &url)
{
    std::optional<BookmarkRecord> record;
    db.query("SELECT id, blob, url FROM zorvel_bookmarks WHERE url = ? ORDER BY id DESC LIMIT 1",
             [&](const SQLite::Statement &row) { record = decode(row); }, url);
    return record;
}

void BookmarkRecord::insert(DatabaseConnection &db)
{
    if (id)
        db.execute("INSERT INTO zorvel_bookmarks (id, blob, url) VALUES (?, ?, ?)", *id, blob, url);
    else
        db.execute("INSERT INTO zorvel_bookmarks (blob, url) VALUES (?, ?)", blob, url);
    id = db.lastInsertRowID();
}

void BookmarkRecord::update(DatabaseConnection &db) const
{
    // The id is tested first, so it is not read when absent; a record without an id and an update
    // that touches no row end in the same error.
    if (!id || db.execute("UPDATE zorvel_bookmarks SET blob = ?, url = ? WHERE id = ?", blob, url, *id) == 0)
        throw DatabaseError("Record not found in table zorvel_bookmarks");
}

} // namespace Zorvel
