// A stored bookmark blob, read back from the database.
#include "FuzzTarget.h"

#include "ZorvelPersistence/Bookmark/BookmarkData.h"

FUZZ_TARGET("bookmark")
{
    (void)Zorvel::BookmarkData::resolve(input);
    (void)Zorvel::BookmarkData::resolve(input, [](const Zorvel::BookmarkData::Identity &) {
        return std::optional<QString>(QStringLiteral("/tmp"));
    });
    (void)Zorvel::BookmarkData::recordedPath(input);
}
