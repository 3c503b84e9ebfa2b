#pragma once

#include "ZorvelPersistence/DatabaseConnection.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace Zorvel {

// One row of zorvel_bookmarks. `id` is absent until the row is inserted.
struct BookmarkRecord {
    std::optional<std::int64_t> id;
    QByteArray blob;
    QString url;

    enum class CodingKey { id, blob, url };
    static QString name(CodingKey key);
    // Only exactly "id", "blob" or "url" names a key.
    static std::optional<CodingKey> codingKey(const QString &name);

    // Fetch the row with this id.
    static std::optional<BookmarkRecord> fetchOne(DatabaseConnection &db, std::int64_t id);
    // Fetch the newest row (largest id) keyed by this address.
    static std::optional<BookmarkRecord> fetchNewest(DatabaseConnection &db, const QString &url);

    // Inserts the row (the id left to the database when absent) and sets `id`.
    void insert(DatabaseConnection &db);
    // Writes the columns to the row with this id; throws when no such row exists.
    void update(DatabaseConnection &db) const;

    friend bool operator==(const BookmarkRecord &, const BookmarkRecord &) = default;
};

} // namespace Zorvel
