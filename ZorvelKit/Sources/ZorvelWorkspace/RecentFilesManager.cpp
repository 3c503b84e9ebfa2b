#include "ZorvelWorkspace/RecentFilesManager.h"

#include "ZorvelWorkspace/StoredURL.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKitCore/ReferenceDate.h"
#include "ZorvelKitCore/UUIDText.h"

#include <QFileInfo>
#include <QSet>

namespace Zorvel {
namespace {

// The path a move or deletion event is matched against.
QString entryPath(const QUrl &url)
{
    QString path = url.toLocalFile();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

void SpaceRecents::setEntries(const QList<RecentEntry> &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    emit entriesChanged();
}

RecentFilesManager::RecentFilesManager(FileIndex *fileIndex, WorkspaceStore &store,
                                       std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
                                       QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_bookmarks(bookmarks ? *bookmarks : BookmarkStore::shared())
{
    for (const Space &space : store.spaces())
        m_lists.insert(space.id, makeList(load(space.id)));

    // The subscriptions last as long as the broadcasters; the handlers do nothing
    // once this manager is gone.
    QPointer<RecentFilesManager> self(this);
    store.changes().subscribe([self](const SpaceChange &change) {
        if (self)
            self->follow(change);
    });
    if (fileIndex)
        followIndex(*fileIndex);
}

SpaceRecents *RecentFilesManager::makeList(const QList<RecentEntry> &entries)
{
    auto *list = new SpaceRecents(this);
    list->setEntries(entries);
    return list;
}

QList<RecentEntry> RecentFilesManager::withoutDuplicates(const QList<RecentEntry> &entries)
{
    QList<RecentEntry> unique;
    QSet<QUrl> seen;
    for (const RecentEntry &entry : entries) {
        if (!seen.contains(entry.url)) {
            seen.insert(entry.url);
            unique << entry;
        }
    }
    return unique;
}

QList<RecentEntry> RecentFilesManager::load(const QUuid &space)
{
    std::vector<RecentRecord> rows;
    try {
        rows = m_database->read(
            [&](DatabaseConnection &db) { return RecentRecord::fetchForSpace(db, UUIDText::format(space)); });
    } catch (const std::exception &) {
        return {};
    }
    QList<RecentEntry> entries;
    for (const RecentRecord &row : rows) {
        std::optional<QUrl> url;
        if (row.bookmarkID)
            url = m_bookmarks.resolvedURL(*row.bookmarkID);
        if (!url)
            url = StoredURL::parse(row.url);
        if (!url || !QFileInfo::exists(url->toLocalFile()))
            continue;
        entries << RecentEntry{*url, ReferenceDate::dateTime(row.lastOpened), row.bookmarkID};
    }
    return withoutDuplicates(entries);
}

void RecentFilesManager::save(const QUuid &space)
{
    const SpaceRecents *list = m_lists.value(space);
    if (!list)
        return;
    const QString spaceID = UUIDText::format(space);
    try {
        m_database->write([&](DatabaseConnection &db) {
            RecentRecord::deleteForSpace(db, spaceID);
            for (const RecentEntry &entry : list->entries()) {
                RecentRecord{spaceID, StoredURL::absoluteString(entry.url),
                             ReferenceDate::seconds(entry.lastOpened), entry.bookmarkID}
                    .insert(db);
            }
        });
    } catch (const std::exception &) {
        // dropped: the table keeps its previous rows, the list keeps its change
    }
}

void RecentFilesManager::addFile(const QUrl &url, const QUuid &space)
{
    SpaceRecents *list = m_lists.value(space);
    if (!list) {
        list = makeList({});
        m_lists.insert(space, list);
        emit listsChanged();
    }
    QList<RecentEntry> entries = list->entries();
    std::optional<std::int64_t> bookmarkID;
    for (const RecentEntry &entry : entries) {
        if (entry.url == url) {
            bookmarkID = entry.bookmarkID;
            break;
        }
    }
    entries.removeIf([&](const RecentEntry &entry) { return entry.url == url; });
    if (!bookmarkID)
        bookmarkID = m_bookmarks.bookmarkID(url);
    entries.prepend(RecentEntry{url, QDateTime::currentDateTimeUtc(), bookmarkID});
    if (entries.size() > maxRecentPerSpace)
        entries.resize(maxRecentPerSpace);
    list->setEntries(entries);
    save(space);
}

QList<QUrl> RecentFilesManager::recents(const QUuid &space) const
{
    QList<QUrl> urls;
    if (const SpaceRecents *list = m_lists.value(space)) {
        for (const RecentEntry &entry : list->entries())
            urls << entry.url;
    }
    return urls;
}

void RecentFilesManager::apply(const FileMoveEvent &event)
{
    const auto lists = m_lists; // handlers of the lists' signals may change m_lists
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QList<RecentEntry> entries = it.value()->entries();
        bool rewritten = false;
        for (RecentEntry &entry : entries) {
            if (const std::optional<QString> path = event.rewrite(entryPath(entry.url))) {
                entry.url = PathUtils::fileURL(*path, PathUtils::isDirectoryURL(entry.url));
                rewritten = true;
            }
        }
        if (!rewritten)
            continue;
        it.value()->setEntries(withoutDuplicates(entries));
        save(it.key());
    }
}

void RecentFilesManager::apply(const FileDeleteEvent &event)
{
    const auto lists = m_lists;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QList<RecentEntry> entries = it.value()->entries();
        const qsizetype before = entries.size();
        entries.removeIf([&](const RecentEntry &entry) { return event.covers(entryPath(entry.url)); });
        if (entries.size() == before)
            continue;
        it.value()->setEntries(entries);
        save(it.key());
    }
}

void RecentFilesManager::followIndex(FileIndex &index)
{
    QPointer<RecentFilesManager> self(this);
    index.onFileMoved([self](const FileMoveEvent &event) {
        if (self)
            self->apply(event);
    });
    index.onFileDeleted([self](const FileDeleteEvent &event) {
        if (self)
            self->apply(event);
    });
}

void RecentFilesManager::follow(const SpaceChange &change)
{
    switch (change.kind) {
    case SpaceChange::Kind::added:
        delete m_lists.take(change.space.id);
        m_lists.insert(change.space.id, makeList({}));
        emit listsChanged();
        break;
    case SpaceChange::Kind::removed:
        // Its rows go with the workspace row through the cascading foreign key.
        delete m_lists.take(change.id);
        emit listsChanged();
        break;
    case SpaceChange::Kind::rootsChanged:
    case SpaceChange::Kind::reordered:
        break; // recents are never filtered by roots
    }
}

} // namespace Zorvel
