#pragma once

#include "ZorvelPersistence/Bookmark/BookmarkData.h"

namespace Zorvel {

class FileIndex;

// Finds an item by its identity among the folders and files the index holds,
// through the identities the index recorded when it listed them; the item found
// is checked on disk once, since an inode may have been reused since. It runs
// only when a bookmark's recorded path no longer names its item. The index must
// outlive the locator.
BookmarkData::Locator indexLocator(const FileIndex &index);

} // namespace Zorvel
