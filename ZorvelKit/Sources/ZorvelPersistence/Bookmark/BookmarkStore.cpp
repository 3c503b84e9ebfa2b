/*
 * Keeps bookmark rows keyed by item address and hands out the items' current URLs, repairing the
 * stored data as items move. A lookup goes from address to row id to resolvedURL(), which resolves
 * the data, writes back renewed data and remembers the URL in m_resolvedByAddress; ids whose data
 * could not be renewed wait in m_owing. Move and delete events change the rows and drop remembered
 * URLs. findMoved() searches the disk on a worker thread, then resolves the rows in the usual way.
 * When the database throws, reads and inserts report nothing and the other writes are given up.
 */
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelPersistence/Bookmark/BookmarkRecord.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileScanner/IdentitySearch.h"
#include "ZorvelFiles/PathUtils.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace Zorvel {

BookmarkStore::BookmarkStore(std::shared_ptr<DatabaseWriter> database, BookmarkData::Locator locator)
    : m_database(std::move(database))
    , m_locator(std::move(locator))
{
}

namespace {

// Both the set of wanted identities and the later lookup of found paths convert through here, so
// their keys match even though the device number becomes signed.
FileDeviceINode fileIdentity(const BookmarkData::Identity &identity)
{
    return FileDeviceINode{qint64(identity.device), quint64(identity.inode)};
}

} // namespace

// Moved items are not looked for in the index here: that would walk all of it on
// the GUI thread. findMoved() looks for them on a worker thread.
BookmarkStore::BookmarkStore(std::shared_ptr<DatabaseWriter> database, FileIndex *index)
    : BookmarkStore(std::move(database), BookmarkData::Locator())
{
    if (!index)
        return;
    // The cancel callbacks are dropped: the subscriptions last as long as the
    // index, and the handlers do nothing once this store is gone.
    std::weak_ptr<BookmarkStore *> self = m_self;
    index->onFileMoved([self](const FileMoveEvent &event) {
        if (const auto store = self.lock())
            (*store)->apply(event);
    });
    index->onFileDeleted([self](const FileDeleteEvent &event) {
        if (const auto store = self.lock())
            (*store)->apply(event);
    });
}

// Lookups, inserts and remembered URLs take their keys from here, so two URLs with the same
// canonical path and kind share a row.
QString BookmarkStore::address(const QUrl &url)
{
    const PathUtils::CanonicalPath canonical =
        PathUtils::canonical(url.toLocalFile(), PathUtils::isDirectoryURL(url));
    return PathUtils::storedAddress(canonical.path, canonical.isDirectory);
}

std::optional<BookmarkStore::Resolved> BookmarkStore::resolve(const QByteArray &data,
                                                              const BookmarkData::Locator &locator,
                                                              const QString &keyPath) const
{
    const std::optional<BookmarkData::Resolution> resolution = BookmarkData::resolve(data, locator, keyPath);
    if (!resolution)
        return std::nullopt;
    // The data goes back unchanged, which tells the caller that there is nothing to write.
    if (!resolution->stale)
        return Resolved{resolution->url, data, false};
    // The item was found away from its recorded path or under a new identity, so data is made
    // afresh for that place. If that fails, the old data is returned as owed, to be renewed later.
    if (const std::optional<QByteArray> renewed = BookmarkData::make(resolution->url.toLocalFile()))
        return Resolved{resolution->url, *renewed, false};
    return Resolved{resolution->url, data, true};
}

std::optional<std::int64_t> BookmarkStore::rowID(const QString &address) const
{
    try {
        return m_database->read([&](DatabaseConnection &db) -> std::optional<std::int64_t> {
            std::optional<std::int64_t> id;
            db.query("SELECT id FROM zorvel_bookmarks WHERE url = ? ORDER BY id DESC LIMIT 1",
                     [&](const SQLite::Statement &row) { id = Sql::requiredInteger(row, 0); }, address);
            return id;
        });
    } catch (const std::exception &) {
        return std::nullopt; // a failed read counts as a missing row
    }
}

std::optional<std::int64_t> BookmarkStore::insertRow(const QByteArray &blob, const QString &address)
{
    try {
        return m_database->write([&](DatabaseConnection &db) {
            BookmarkRecord record{std::nullopt, blob, address};
            record.insert(db);
            // insert() has set the id by now, so it can be read without a test.
            return *record.id;
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Only the data changes. The row keeps its address even when the item was found elsewhere, so
// callers that start from an address compare it with the resolved one.
void BookmarkStore::writeBlob(std::int64_t id, const QByteArray &blob)
{
    try {
        m_database->write([&](DatabaseConnection &db) {
            db.execute("UPDATE zorvel_bookmarks SET blob = ? WHERE id = ?", blob, id);
        });
    } catch (const std::exception &) {
        // ignored: the row keeps its older data and resolves again next time
    }
}

std::optional<BookmarkRecord> BookmarkStore::row(std::int64_t id) const
{
    try {
        return m_database->read([&](DatabaseConnection &db) { return BookmarkRecord::fetchOne(db, id); });
    } catch (const std::exception &) {
        return std::nullopt; // a failed read counts as a missing row
    }
}

// A store made with an index has an empty locator, so here it tries just the recorded path and the
// row's address.
std::optional<QUrl> BookmarkStore::resolvedURL(std::int64_t id)
{
    return resolvedURL(id, m_locator);
}

std::optional<QUrl> BookmarkStore::resolvedURL(std::int64_t id, const BookmarkData::Locator &locator)
{
    const std::optional<BookmarkRecord> row = this->row(id);
    if (!row)
        return std::nullopt;
    // A reported move changes the row's address but not its data, so the address serves as the
    // newer known place. With data for /a/x and a row moved to /b/x, the missing /a/x is passed
    // over, /b/x matches, and the data is renewed.
    const std::optional<Resolved> resolved = resolve(row->blob, locator, QUrl(row->url).toLocalFile());
    if (!resolved)
        return std::nullopt;
    // Looking up an item that has not moved costs no write.
    if (resolved->blob != row->blob)
        writeBlob(id, resolved->blob);
    if (resolved->owed)
        m_owing.insert(id);
    else
        m_owing.erase(id);
    // The key is the address where the item was found, which may differ from the row's own.
    m_resolvedByAddress[address(resolved->url)] = resolved->url;
    return resolved->url;
}

// Reads the wanted identities first, walks the roots on a worker thread, and resolves the ids once
// the walk ends. `done` receives only the ids that resolved; it is not called when the store or
// the context is gone or the walk was stopped.
void BookmarkStore::findMoved(const QList<std::int64_t> &ids, const QStringList &roots, QObject *context,
                              std::function<void(const FoundItems &)> done)
{
    // An id without a row or with malformed data adds nothing here, and ids that share an identity
    // are searched for once.
    QSet<FileDeviceINode> wanted;
    for (const std::int64_t id : ids) {
        if (const std::optional<BookmarkRecord> row = this->row(id)) {
            if (const std::optional<BookmarkData::Identity> identity = BookmarkData::recordedIdentity(row->blob))
                wanted.insert(fileIdentity(*identity));
        }
    }
    // Folders are listed as the index lists them, so only items it could hold are found.
    const FileScanner::Filter filter = FileScanner::shared().filter();
    // The watcher, owned by the context, reports through the event loop even when the
    // search ends at once, so `done` never runs before this call returns.
    using Search = QFutureWatcher<QHash<FileDeviceINode, QString>>;
    auto *search = new Search(context);
    // The walk over large or slow roots can take long: it stops as soon as nobody
    // waits for its answer, and when the application quits, which would otherwise
    // wait for it on the way out.
    const auto stop = std::make_shared<std::atomic_bool>(false);
    // The flag is shared rather than owned by the watcher, because the walk may still be running
    // after the watcher is destroyed.
    QObject::connect(search, &QObject::destroyed, [stop] { *stop = true; });
    if (const QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, search, [stop] { *stop = true; });
    // With the watcher as receiver, this runs on the watcher's thread and is dropped if the
    // watcher goes first.
    QObject::connect(search, &Search::finished, search,
                     [search, stop, self = std::weak_ptr<BookmarkStore *>(m_self), ids, done = std::move(done)] {
                         // Deletion is put off because this runs inside the watcher's own signal.
                         // Deleting it at once would also set the stop flag before the test below
                         // and take away the result still to be read.
                         search->deleteLater();
                         const std::shared_ptr<BookmarkStore *> store = self.lock();
                         if (!store || *stop)
                             return; // a walk cut short has not searched everywhere
                         const QHash<FileDeviceINode, QString> paths = search->result();
                         // Borrows `paths`, so it may be used only while this handler runs.
                         const BookmarkData::Locator locate =
                             [&paths](const BookmarkData::Identity &identity) -> std::optional<QString> {
                             const auto found = paths.constFind(fileIdentity(identity));
                             if (found == paths.cend())
                                 return std::nullopt;
                             return *found;
                         };
                         FoundItems found;
                         for (const std::int64_t id : ids) {
                             // The usual resolving checks the found path against the identity
                             // again, renews the row's data and remembers the URL.
                             if (const std::optional<QUrl> url = (*store)->resolvedURL(id, locate))
                                 found.insert(id, *url);
                         }
                         done(found);
                     });
    // Set after the handlers are connected, so that even a search that ends at once is reported.
    // The worker gets its own copies, since this call returns long before the walk is done.
    search->setFuture(QtConcurrent::run([roots, wanted, filter, stop] {
        return IdentitySearch::find(roots, wanted, filter ? &*filter : nullptr, [&stop] { return stop->load(); });
    }));
}

std::optional<std::int64_t> BookmarkStore::bookmarkID(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString key = address(url);
    // An existing row counts only if its item still resolves to this address. If row 4 stands for
    // a folder /a that has since been replaced by another folder, it no longer resolves here, so a
    // new row, say 9, is inserted, and later lookups prefer it for its larger id.
    if (const std::optional<std::int64_t> existing = rowID(key)) {
        const std::optional<QUrl> current = resolvedURL(*existing);
        if (current && address(*current) == key)
            return existing;
    }
    // Data is made from the URL as given; the row is keyed by its canonical address.
    const std::optional<QByteArray> data = BookmarkData::make(url.toLocalFile());
    if (!data)
        return std::nullopt;
    return insertRow(*data, key);
}

void BookmarkStore::add(const QUrl &url)
{
    bookmarkID(url);
}

// Takes in data made elsewhere and keys it by where its item is now. A row that already resolves
// to that address wins, and the given data is then not stored.
std::optional<BookmarkStore::Adopted> BookmarkStore::adopt(const QByteArray &data)
{
    const std::optional<Resolved> resolved = resolve(data, m_locator);
    if (!resolved)
        return std::nullopt;
    const QString key = address(resolved->url);
    if (const std::optional<std::int64_t> existing = rowID(key)) {
        const std::optional<QUrl> current = resolvedURL(*existing);
        if (current && address(*current) == key)
            return Adopted{*existing, *current};
    }
    const std::optional<std::int64_t> id = insertRow(resolved->blob, key);
    if (!id)
        return std::nullopt;
    return Adopted{*id, resolved->url};
}

std::optional<QUrl> BookmarkStore::resolvedURL(const QUrl &url)
{
    const QString key = address(url);
    // A remembered URL is returned without a look at the disk or the database, which is why moves
    // and deletions must drop it.
    if (const auto memo = m_resolvedByAddress.find(key); memo != m_resolvedByAddress.end())
        return memo->second;
    if (const std::optional<std::int64_t> id = rowID(key))
        return resolvedURL(*id);
    return std::nullopt;
}

void BookmarkStore::refresh(const QUrl &url)
{
    const QString key = address(url);
    const std::optional<std::int64_t> id = rowID(key);
    if (!id)
        return;
    if (!row(*id))
        return;
    const auto memo = m_resolvedByAddress.find(key);
    // The remembered URL is preferred, since it is where the item was last found for this address.
    const QUrl target = memo != m_resolvedByAddress.end() ? memo->second : url;
    const std::optional<QByteArray> data = BookmarkData::make(target.toLocalFile());
    // Returning here leaves the id in m_owing, so a later refreshIfStale() tries again.
    if (!data)
        return;
    writeBlob(*id, *data);
    m_owing.erase(*id);
}

void BookmarkStore::refreshIfStale(const QUrl &url)
{
    const std::optional<std::int64_t> id = rowID(address(url));
    // Does nothing unless an earlier resolve left this row's data owed.
    if (id && m_owing.count(*id))
        refresh(url);
}

void BookmarkStore::forgetMemo(const QString &folder, const QString &lower, const QString &upper)
{
    m_resolvedByAddress.erase(folder);
    // Erases from `lower` up to but not including `upper`, the same half-open range the SQL
    // conditions use; the folder's own key is handled apart from it.
    m_resolvedByAddress.erase(m_resolvedByAddress.lower_bound(lower), m_resolvedByAddress.lower_bound(upper));
}

void BookmarkStore::apply(const FileMoveEvent &event)
{
    applyMove(event.oldPath, event.newPath, event.isDir());
}

void BookmarkStore::apply(const FileDeleteEvent &event)
{
    applyDeletion(event.path, event.isDir());
}

// Moves the keys and leaves the data alone; the next resolve finds the item through its new
// address and renews the data then. A file changes one key, a folder the keys of its whole
// subtree.
void BookmarkStore::applyMove(const QString &oldPath, const QString &newPath, bool isDirectory)
{
    try {
        if (!isDirectory) {
            const QString oldKey = PathUtils::storedAddress(oldPath, false);
            m_resolvedByAddress.erase(oldKey);
            m_database->write([&](DatabaseConnection &db) {
                db.execute("UPDATE zorvel_bookmarks SET url = ? WHERE url = ?",
                           PathUtils::storedAddress(newPath, false), oldKey);
            });
            return;
        }
        const PathUtils::SubtreeBounds old = PathUtils::subtreeBounds(oldPath);
        const QString newLower = PathUtils::subtreeBounds(newPath).lower;
        forgetMemo(old.folder, old.lower, old.upper);
        m_database->write([&](DatabaseConnection &db) {
            // substr counts from 1, so length + 1 is the first character after the old prefix. If
            // the old prefix were "/a/" and the new one "/b/", "/a/x/y" would keep "x/y" from
            // position 4 and become "/b/x/y". A folder key no longer than the prefix leaves
            // nothing and becomes the new prefix itself.
            db.execute("UPDATE zorvel_bookmarks SET url = ? || substr(url, length(?) + 1)\n"
                       "WHERE url = ? OR (url >= ? AND url < ?)",
                       newLower, old.lower, old.folder, old.lower, old.upper);
        });
    } catch (const std::exception &) {
        // ignored: the map change stays; the rows keep their old keys
    }
}

// Follows the shape of applyMove() but removes the rows, so an id someone still holds then
// resolves to nothing.
void BookmarkStore::applyDeletion(const QString &path, bool isDirectory)
{
    try {
        if (!isDirectory) {
            const QString key = PathUtils::storedAddress(path, false);
            m_resolvedByAddress.erase(key);
            m_database->write([&](DatabaseConnection &db) {
                db.execute("DELETE FROM zorvel_bookmarks WHERE url = ?", key);
            });
            return;
        }
        // One set of bounds serves both the remembered URLs and the rows, so both lose the same
        // subtree.
        const PathUtils::SubtreeBounds bounds = PathUtils::subtreeBounds(path);
        forgetMemo(bounds.folder, bounds.lower, bounds.upper);
        m_database->write([&](DatabaseConnection &db) {
            db.execute("DELETE FROM zorvel_bookmarks WHERE url = ? OR (url >= ? AND url < ?)",
                       bounds.folder, bounds.lower, bounds.upper);
        });
    } catch (const std::exception &) {
    }
}

} // namespace Zorvel
