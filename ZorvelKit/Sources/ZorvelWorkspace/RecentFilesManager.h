#pragma once

#include "ZorvelWorkspace/Space.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelPersistence/DatabaseWriter.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <memory>

namespace Zorvel {

class BookmarkStore;
class FileIndex;
class WorkspaceStore;
struct FileMoveEvent;
struct FileDeleteEvent;

// One recently opened file of a workspace.
struct RecentEntry {
    QUrl url;
    QDateTime lastOpened;
    std::optional<std::int64_t> bookmarkID;
    friend bool operator==(const RecentEntry &, const RecentEntry &) = default;
};

// One workspace's recent files, newest first, no URL twice. Assigning an equal
// list notifies nobody.
class SpaceRecents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QList<RecentEntry> &entries() const { return m_entries; }
    void setEntries(const QList<RecentEntry> &entries);

signals:
    void entriesChanged();

private:
    QList<RecentEntry> m_entries;
};

// The recently opened files of every workspace, kept in zorvel_recents. Follows
// the workspace store's additions and removals and the file index's moves and
// deletions. A file moved while the program was not running is looked for below
// the workspaces' roots after loading; until that search has ended its row is
// kept, written back with every save, and once it has ended without finding the
// file the row is gone. GUI thread only.
class RecentFilesManager : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRecentPerSpace = 20;

    // `fileIndex` none: moves and deletions are not followed. `bookmarks` none:
    // BookmarkStore::shared().
    RecentFilesManager(FileIndex *fileIndex, WorkspaceStore &store, std::shared_ptr<DatabaseWriter> database,
                       BookmarkStore *bookmarks, QObject *parent = nullptr);

    // Records that the file was opened in the workspace and saves that list.
    void addFile(const QUrl &url, const QUuid &space);
    // The workspace's files, newest first; empty when it has no list.
    QList<QUrl> recents(const QUuid &space) const;
    // The observable list of a workspace, or null.
    SpaceRecents *list(const QUuid &space) const { return m_lists.value(space); }

    // Follow the file index (subscribed at construction when an index is given).
    void apply(const FileMoveEvent &event);
    void apply(const FileDeleteEvent &event);

signals:
    // A workspace's list was created or dropped.
    void listsChanged();

private:
    QList<RecentEntry> load(const QUuid &space);
    void findMovedFiles(const QList<Space> &spaces);
    void takeMovedFiles(const QHash<std::int64_t, QUrl> &found);
    void save(const QUuid &space);
    void follow(const SpaceChange &change);
    void followIndex(FileIndex &index);
    SpaceRecents *makeList(const QList<RecentEntry> &entries);
    static QList<RecentEntry> withoutDuplicates(const QList<RecentEntry> &entries);

    QHash<QUuid, SpaceRecents *> m_lists;
    // Per workspace, the stored rows whose bookmark found no file at load, as read.
    QHash<QUuid, std::vector<RecentRecord>> m_unresolved;
    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkStore &m_bookmarks;
};

} // namespace Zorvel
