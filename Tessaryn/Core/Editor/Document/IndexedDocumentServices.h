#pragma once

#include "Core/Editor/Document/DocumentServices.h"

namespace Zorvel {
class BookmarkStore;
class FileIndex;
} // namespace Zorvel

namespace Tessaryn {

// The document services over the file system model: bookmarks come from a bookmark
// store and deletions go to a file index. The window installs one over the shared
// store and index once the database is open.
class IndexedDocumentServices : public DocumentServices {
public:
    IndexedDocumentServices(Zorvel::BookmarkStore &bookmarks, Zorvel::FileIndex &index);

    // Over BookmarkStore::shared() and FileIndex::shared(); needs the database open.
    static IndexedDocumentServices &shared();

    std::optional<QString> resolvedBookmarkPath(const QString &path) override;
    void refreshBookmarkIfStale(const QString &path) override;
    void refreshBookmark(const QString &path) override;
    void fileDidDelete(const QString &path) override;
    void fileDidMove(const QString &from, const QString &to) override;

private:
    Zorvel::BookmarkStore &m_bookmarks;
    Zorvel::FileIndex &m_index;
};

} // namespace Tessaryn
