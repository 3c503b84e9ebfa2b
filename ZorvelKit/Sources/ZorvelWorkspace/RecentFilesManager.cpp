/*
 * Keeps one observable list of recently opened files per workspace and mirrors each in the
 * database. Construction loads the lists, starts one search for files that were not found, and
 * then subscribes to workspace and file events. Every later change follows the same path: copy the
 * entries, edit the copy, assign it to the list, which notifies its observers, and save that
 * workspace. Rows still being searched for sit outside the lists, and save() adds them back to the
 * table.
 */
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

#include <algorithm>
#include <utility>

namespace Zorvel {
namespace {

// The path a move or deletion event is matched against.
QString entryPath(const QUrl &url)
{
    QString path = url.toLocalFile();
    // Folder URLs can end in a slash; it is removed so that one path has one spelling when
    // compared with events. The root "/" is kept.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

void SpaceRecents::setEntries(const QList<RecentEntry> &entries)
{
    if (entries == m_entries)
        return;
    // The new entries are stored before the signal, so a handler that calls entries() sees them.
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
    // Loading must come before the search, because load() is what fills m_unresolved. Workspaces
    // already in the store get their lists here; those added later get theirs through follow().
    for (const Space &space : store.spaces())
        m_lists.insert(space.id, makeList(load(space.id)));
    findMovedFiles(store.spaces());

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

// The first entry for a URL stays. As the lists run from newest to oldest, that is the latest
// opening.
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
        // A failed read gives the same result as a workspace without recents, and nothing is
        // marked for the search.
        return {};
    }
    QList<RecentEntry> entries;
    for (const RecentRecord &row : rows) {
        std::optional<QUrl> url;
        if (row.bookmarkID)
            url = m_bookmarks.resolvedURL(*row.bookmarkID);
        // The stored URL is tried only when the bookmark gives no URL at all. Existence is then
        // checked for either source, so a bookmark that resolves to a vanished file counts as not
        // found.
        if (!url)
            url = StoredURL::parse(row.url);
        if (!url || !QFileInfo::exists(url->toLocalFile())) {
            // Only rows with a bookmark id can be searched for, and the code that reads
            // m_unresolved dereferences the id on that ground. A row without one is skipped here
            // and leaves the table at the next save.
            if (row.bookmarkID)
                m_unresolved[space].push_back(row);
            continue;
        }
        entries << RecentEntry{*url, ReferenceDate::dateTime(row.lastOpened), row.bookmarkID};
    }
    return withoutDuplicates(entries);
}

void RecentFilesManager::findMovedFiles(const QList<Space> &spaces)
{
    QList<std::int64_t> ids;
    for (const std::vector<RecentRecord> &rows : std::as_const(m_unresolved)) {
        for (const RecentRecord &row : rows)
            ids << *row.bookmarkID;
    }
    // With no search there is also no call to takeMovedFiles(), and so no save at startup.
    if (ids.isEmpty())
        return;
    // Recents are not tied to one workspace's roots: every workspace's are searched.
    QStringList roots;
    for (const Space &space : spaces) {
        for (const RootRef &root : space.roots)
            roots << PathUtils::pathOf(root.url);
    }
    m_bookmarks.findMoved(ids, roots, this, [this](const BookmarkStore::FoundItems &found) { takeMovedFiles(found); });
}

// Files found go back into their lists by their time; rows still unresolved go
// from the table at once, so that the next launch does not look for them again.
void RecentFilesManager::takeMovedFiles(const QHash<std::int64_t, QUrl> &found)
{
    // The member must be emptied before the saves below, because save() writes back whatever it
    // still holds; otherwise the rows not found would never go.
    const auto unresolved = std::exchange(m_unresolved, {});
    for (auto it = unresolved.cbegin(); it != unresolved.cend(); ++it) {
        SpaceRecents *list = m_lists.value(it.key());
        if (!list)
            continue;
        // The list is read now rather than remembered from load, since files may have been opened,
        // moved or deleted while the search ran.
        QList<RecentEntry> entries = list->entries();
        const qsizetype before = entries.size();
        for (const RecentRecord &row : it.value()) {
            const auto url = found.constFind(*row.bookmarkID);
            if (url == found.cend())
                continue;
            const RecentEntry entry{*url, ReferenceDate::dateTime(row.lastOpened), row.bookmarkID};
            // Finds the first entry older than the found one and inserts before it. With times 50,
            // 30, 10, a file opened at 40 lands between 50 and 30, and one opened at 30 lands
            // after the existing 30. With no older entry it goes to the end.
            const auto at = std::find_if(entries.begin(), entries.end(),
                                         [&](const RecentEntry &newer) { return newer.lastOpened < entry.lastOpened; });
            entries.insert(at, entry);
        }
        // A file opened again at its new place during the search is already listed; the older
        // entry just inserted for the same URL is dropped here.
        if (entries.size() != before)
            list->setEntries(withoutDuplicates(entries));
        save(it.key());
    }
}

// Rewrites the workspace's rows from the list in one write, so the list must be updated before
// this is called. Does nothing for a workspace without a list.
void RecentFilesManager::save(const QUuid &space)
{
    const SpaceRecents *list = m_lists.value(space);
    if (!list)
        return;
    const QString spaceID = UUIDText::format(space);
    try {
        m_database->write([&](DatabaseConnection &db) {
            RecentRecord::deleteForSpace(db, spaceID);
            QSet<QString> written;
            for (const RecentEntry &entry : list->entries()) {
                const RecentRecord row{spaceID, StoredURL::absoluteString(entry.url),
                                       ReferenceDate::seconds(entry.lastOpened), entry.bookmarkID};
                row.insert(db);
                written.insert(row.url);
            }
            // Rows whose files are still looked for are kept as they were read.
            for (const RecentRecord &row : m_unresolved.value(space)) {
                // A file opened again at its old URL already has its row from the list, so the
                // older row is not inserted beside it.
                if (!written.contains(row.url))
                    row.insert(db);
            }
        });
    } catch (const std::exception &) {
        // dropped: the table keeps its previous rows, the list keeps its change
    }
}

void RecentFilesManager::addFile(const QUrl &url, const QUuid &space)
{
    // A workspace without a list gets one here, and listsChanged goes out while it is still empty;
    // the file itself arrives with the entriesChanged that follows.
    SpaceRecents *list = m_lists.value(space);
    if (!list) {
        list = makeList({});
        m_lists.insert(space, list);
        emit listsChanged();
    }
    QList<RecentEntry> entries = list->entries();
    // The bookmark id of an earlier opening is carried over, so reopening a listed file needs no
    // new lookup. It must be picked up before the old entry is removed below.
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
    // The newest entry is at the front, so cutting the end drops the oldest. A new file in a full
    // list makes 21 entries and the last one goes; reopening a listed file makes 19 plus 1 and
    // loses nothing.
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
            // A result means that the move touched this entry; none leaves it as it is. Lists
            // without such an entry are neither assigned nor saved.
            if (const std::optional<QString> path = event.rewrite(entryPath(entry.url))) {
                // The path was compared without its trailing slash, so whether the entry is a
                // folder is taken from the old URL.
                entry.url = PathUtils::fileURL(*path, PathUtils::isDirectoryURL(entry.url));
                rewritten = true;
            }
        }
        if (!rewritten)
            continue;
        // A move can land on a path that is already listed, which would leave one URL twice; the
        // newer entry stays.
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
        // Removal can only shorten the list, so an equal size means nothing was covered and no
        // write is needed.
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
        // An `added` change carries its id in `space`, while a `removed` one carries it in `id`.
        // Clearing the unresolved rows and the old list first makes a workspace whose id was known
        // before start empty.
        m_unresolved.remove(change.space.id);
        delete m_lists.take(change.space.id);
        m_lists.insert(change.space.id, makeList({}));
        // Sent once the new list is in the map, so a handler that calls list() gets the new one
        // and not the deleted one.
        emit listsChanged();
        break;
    case SpaceChange::Kind::removed:
        // Its rows go with the workspace row through the cascading foreign key.
        m_unresolved.remove(change.id);
        // The list leaves the map before it is deleted, so the map never holds a dangling pointer.
        // Pointers obtained earlier from list() end here, before listsChanged is sent.
        delete m_lists.take(change.id);
        emit listsChanged();
        break;
    case SpaceChange::Kind::rootsChanged:
    case SpaceChange::Kind::reordered:
        break; // recents are never filtered by roots
    }
}

} // namespace Zorvel
