#pragma once

#include "ZorvelPersistence/Bookmark/BookmarkData.h"

namespace Zorvel {

class FileIndex;

// Finds an item by its identity among the folders and files the index holds
// under its built roots. The index keeps identities but answers no lookup by
// them, so this walks the index's paths and compares each item's identity on
// disk; it runs only when a bookmark's recorded path no longer names its item.
// The index must outlive the locator.
BookmarkData::Locator indexLocator(const FileIndex &index);

} // namespace Zorvel
