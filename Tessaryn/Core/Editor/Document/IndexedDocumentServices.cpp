/*
 * Wraps the editor's plain paths as file URLs for the bookmark store, and hands deletes and moves
 * to the file index as paths. Both are held by reference, so they must outlive this object.
 */
#include "Core/Editor/Document/IndexedDocumentServices.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include <QUrl>

namespace Tessaryn {

IndexedDocumentServices::IndexedDocumentServices(Zorvel::BookmarkStore &bookmarks, Zorvel::FileIndex &index)
    : m_bookmarks(bookmarks)
    , m_index(index)
{
}

IndexedDocumentServices &IndexedDocumentServices::shared()
{
    // Built on the first call and reused after that, so the shared store and index are looked up
    // just once.
    static IndexedDocumentServices services(Zorvel::BookmarkStore::shared(), Zorvel::FileIndex::shared());
    return services;
}

std::optional<QString> IndexedDocumentServices::resolvedBookmarkPath(const QString &path)
{
    const std::optional<QUrl> resolved = m_bookmarks.resolvedURL(QUrl::fromLocalFile(path));
    // An unresolved bookmark stays distinct from a path: the caller gets nullopt, not an empty
    // string.
    if (!resolved)
        return std::nullopt;
    return resolved->toLocalFile();
}

void IndexedDocumentServices::refreshBookmarkIfStale(const QString &path)
{
    m_bookmarks.refreshIfStale(QUrl::fromLocalFile(path));
}

void IndexedDocumentServices::refreshBookmark(const QString &path)
{
    m_bookmarks.refresh(QUrl::fromLocalFile(path));
}

void IndexedDocumentServices::fileDidDelete(const QString &path)
{
    m_index.handleDidDelete(path, false);
}

void IndexedDocumentServices::fileDidMove(const QString &from, const QString &to)
{
    m_index.handleDidMove(from, to, false);
}

} // namespace Tessaryn
