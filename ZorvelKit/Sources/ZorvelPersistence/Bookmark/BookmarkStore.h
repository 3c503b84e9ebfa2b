#pragma once

#include "ZorvelPersistence/Bookmark/BookmarkData.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Zorvel {

// Keeps one bookmark per file or folder in zorvel_bookmarks, hands out the row id
// that other tables store beside a URL, turns ids and URLs back into the item's
// current URL, renews stale data, and keeps the stored keys in step with the moves
// and deletions the file index reports. Used on the GUI thread; no operation
// throws: failures come back as none or as nothing done.
class BookmarkStore {
public:
    // `locator` finds an item by its identity when it is no longer at its recorded
    // path (the file index's lookup); without one, such bookmarks resolve to none.
    explicit BookmarkStore(std::shared_ptr<DatabaseWriter> database,
                           BookmarkData::Locator locator = {});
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

    struct Adopted {
        std::int64_t id = 0;
        QUrl url;
    };
    // Takes bookmark data made elsewhere (an older version of the program).
    std::optional<Adopted> adopt(const QByteArray &data);

    void refresh(const QUrl &url);
    void refreshIfStale(const QUrl &url);

    // Re-keys the rows of a moved file or folder (canonical paths).
    void applyMove(const QString &oldPath, const QString &newPath, bool isDirectory);
    // Deletes the rows of a deleted file or folder (canonical path).
    void applyDeletion(const QString &path, bool isDirectory);

    // The key of a URL: the stored address of its canonical form.
    static QString address(const QUrl &url);

protected:
    // A guard that handlers subscribed elsewhere check before touching the store.
    std::weak_ptr<int> lifetime() const { return m_lifetime; }

private:
    struct Resolved {
        QUrl url;
        QByteArray blob;
        bool owed = false;
    };
    std::optional<Resolved> resolve(const QByteArray &data) const;
    std::optional<std::int64_t> rowID(const QString &address) const;
    std::optional<std::int64_t> insertRow(const QByteArray &blob, const QString &address);
    void writeBlob(std::int64_t id, const QByteArray &blob);
    void forgetMemo(const QString &folder, const QString &lower, const QString &upper);

    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkData::Locator m_locator;
    std::set<std::int64_t> m_owing;
    std::map<QString, QUrl> m_resolvedByAddress;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace Zorvel
