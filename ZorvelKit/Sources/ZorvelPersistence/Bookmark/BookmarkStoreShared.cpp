#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"

namespace Zorvel {

BookmarkStore &BookmarkStore::shared()
{
    // Created once, safely against concurrent first uses; reading the writer
    // before the database is opened stops the process.
    static BookmarkStore store(ZorvelDatabase::writer(), &FileIndex::shared());
    return store;
}

} // namespace Zorvel
