#pragma once

#include "ZorvelPersistence/Bookmark/BookmarkData.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

class QObject;

namespace Zorvel {

class FileIndex;
struct BookmarkRecord;
struct FileMoveEvent;
struct FileDeleteEvent;

// Keeps one bookmark per file or folder in zorvel_bookmarks, hands out the row id
// that other tables store beside a URL, turns ids and URLs back into the item's
// current URL, renews stale data, and keeps the stored keys in step with the moves
// and deletions the file index reports. Used on the GUI thread; no operation
// throws: failures come back as none or as nothing done.
class BookmarkStore {
public:
    // `locator` finds an item by its identity when it is no longer at its recorded
    // path, nor where a reported move put it; without one, such bookmarks resolve to
    // none until findMoved() has looked for them.
    explicit BookmarkStore(std::shared_ptr<DatabaseWriter> database,
                           BookmarkData::Locator locator = {});
    // Follows the index's moves and deletions. Without an index (null) the store
    // follows nothing.
    BookmarkStore(std::shared_ptr<DatabaseWriter> database, FileIndex *index);
    BookmarkStore(std::shared_ptr<DatabaseWriter> database, std::nullptr_t)
        : BookmarkStore(std::move(database), BookmarkData::Locator())
    {
    }
    virtual ~BookmarkStore() = default;
    BookmarkStore(const BookmarkStore &) = delete;
    BookmarkStore &operator=(const BookmarkStore &) = delete;

    // The process-wide store over ZorvelDatabase::writer() and the shared file
    // index, created on first use. A use before the database is opened stops the process.
    static BookmarkStore &shared();

    // The id of the item's bookmark row, registering the item when needed.
    std::optional<std::int64_t> bookmarkID(const QUrl &url);
    void add(const QUrl &url);
    // The item's current URL for a row id.
    std::optional<QUrl> resolvedURL(std::int64_t id);
    // The URL through which to reach the item registered for this URL.
    std::optional<QUrl> resolvedURL(const QUrl &url);

    // The current URL of each row that findMoved resolved.
    using FoundItems = QHash<std::int64_t, QUrl>;
    // Looks for the items of these rows that resolvedURL(id) finds neither at their
    // recorded path nor where a reported move put them: their identities are looked
    // for below `roots` on a worker thread, since that lists folders, and the rows
    // are then resolved again on the GUI thread with what was found, as
    // resolvedURL(id) resolves them. `done` is called there with every row resolved,
    // unless `context` or this store is gone by then. The walk stops when `context`
    // goes or the application quits, and `done` is then not called.
    void findMoved(const QList<std::int64_t> &ids, const QStringList &roots, QObject *context,
                   std::function<void(const FoundItems &)> done);

    struct Adopted {
        std::int64_t id = 0;
        QUrl url;
    };
    // Takes bookmark data made elsewhere (an older version of the program).
    std::optional<Adopted> adopt(const QByteArray &data);

    void refresh(const QUrl &url);
    void refreshIfStale(const QUrl &url);

    // Re-keys the rows of a moved file or folder (the event carries canonical paths).
    void apply(const FileMoveEvent &event);
    // Deletes the rows of a deleted file or folder.
    void apply(const FileDeleteEvent &event);

    // The key of a URL: the stored address of its canonical form.
    static QString address(const QUrl &url);

private:
    void applyMove(const QString &oldPath, const QString &newPath, bool isDirectory);
    void applyDeletion(const QString &path, bool isDirectory);

    struct Resolved {
        QUrl url;
        QByteArray blob;
        bool owed = false;
    };
    // `keyPath`: the path of the row's key, which moves reported to the store keep
    // current; it is the first place where an item missing from its recorded path
    // is looked for, before the locator.
    std::optional<Resolved> resolve(const QByteArray &data, const BookmarkData::Locator &locator,
                                    const QString &keyPath = {}) const;
    std::optional<QUrl> resolvedURL(std::int64_t id, const BookmarkData::Locator &locator);
    std::optional<BookmarkRecord> row(std::int64_t id) const;
    std::optional<std::int64_t> rowID(const QString &address) const;
    std::optional<std::int64_t> insertRow(const QByteArray &blob, const QString &address);
    void writeBlob(std::int64_t id, const QByteArray &blob);
    void forgetMemo(const QString &folder, const QString &lower, const QString &upper);

    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkData::Locator m_locator;
    std::set<std::int64_t> m_owing;
    std::map<QString, QUrl> m_resolvedByAddress;
    // Handlers subscribed to the index hold this weakly and do nothing once the store is gone.
    std::shared_ptr<BookmarkStore *> m_self = std::make_shared<BookmarkStore *>(this);
};

} // namespace Zorvel
