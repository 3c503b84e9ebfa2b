#pragma once

#include "ZorvelPersistence/PersistenceSchema.h"

namespace Zorvel {

// The bookmark table: one row of bookmark data per file or folder, keyed by the
// stored address of the item's canonical URL. Migration "zorvel-bookmarks-v1".
struct BookmarkSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<BookmarkSchema>);

} // namespace Zorvel
