/*
 * Reads a workspace's pin rows as paths and replaces them as a whole. Reading asks the bookmark
 * first, because it can follow a moved item, and falls back to the stored URL. Writing deletes and
 * reinserts all rows in one transaction, so the position numbers have no gaps. Database errors end
 * here: a failed read gives an empty list and a failed write gives the error text.
 */
#include "ZorvelWorkspace/Plugins/PinTable.h"

#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/StoredURL.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKitCore/UUIDText.h"

#include <QFileInfo>

namespace Zorvel {
namespace {

QString withoutTrailingSlash(QString path)
{
    // The length check keeps the root path "/" from becoming empty.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The path under which a pin is kept for the URL its bookmark resolved to.
QString pinnedPath(const QUrl &resolved)
{
    return PathUtils::canonical(resolved.toLocalFile()).path;
}

} // namespace

PinTable::PinTable(const QUuid &space, std::shared_ptr<DatabaseWriter> database, BookmarkStore &bookmarks)
    : m_spaceID(UUIDText::format(space))
    , m_database(std::move(database))
    , m_bookmarks(bookmarks)
{
}

std::vector<PinTable::StoredPin> PinTable::load()
{
    std::vector<PinRecord> rows;
    try {
        rows = m_database->read([&](DatabaseConnection &db) { return PinRecord::fetchForSpace(db, m_spaceID); });
    } catch (const std::exception &) {
        return {};
    }
    std::vector<StoredPin> pins;
    for (const PinRecord &row : rows) {
        // A resolved bookmark wins over the stored URL even when something exists at the old
        // place, since another item may have taken that name.
        if (row.bookmarkID) {
            if (const std::optional<QUrl> resolved = m_bookmarks.resolvedURL(*row.bookmarkID)) {
                pins.push_back({pinnedPath(*resolved), row.bookmarkID, row.url});
                continue;
            }
        }
        const std::optional<QUrl> url = StoredURL::parse(row.url);
        // Without a resolved bookmark the file itself must show that the stored URL still holds.
        // If it does not, a row with a bookmark id is passed on for the later search and a row
        // without one is dropped.
        if (url && url->isLocalFile() && QFileInfo::exists(url->toLocalFile()))
            pins.push_back({withoutTrailingSlash(url->toLocalFile()), row.bookmarkID, row.url});
        else if (row.bookmarkID)
            pins.push_back({std::nullopt, row.bookmarkID, row.url});
    }
    return pins;
}

void PinTable::findMoved(const QList<std::int64_t> &bookmarkIDs, const QStringList &roots, QObject *context,
                         std::function<void(const QHash<std::int64_t, QString> &)> done)
{
    m_bookmarks.findMoved(bookmarkIDs, roots, context, [done = std::move(done)](const BookmarkStore::FoundItems &found) {
        QHash<std::int64_t, QString> paths;
        // Uses the same conversion as load(), so a pin found by the search gets the same form of
        // path as one resolved at once.
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            paths.insert(it.key(), pinnedPath(it.value()));
        done(paths);
    });
}

QString PinTable::storedURL(const QString &path)
{
    // The directory flag is false for folders too. bookmarkID() builds its URL in the same way, so
    // a row's text and its bookmark refer to the same form of the path.
    return StoredURL::absoluteString(PathUtils::canonicalize(PathUtils::fileURL(path, false)));
}

std::optional<std::int64_t> PinTable::bookmarkID(const QString &path)
{
    return m_bookmarks.bookmarkID(PathUtils::canonicalize(PathUtils::fileURL(path, false)));
}

std::optional<QString> PinTable::write(const std::vector<PinToWrite> &pins)
{
    try {
        // The old rows must go first, or a pin that stays in the list would collide with its own
        // earlier row. An empty list simply leaves the workspace without rows.
        m_database->write([&](DatabaseConnection &db) {
            PinRecord::deleteForSpace(db, m_spaceID);
            for (std::size_t index = 0; index < pins.size(); ++index)
                PinRecord{m_spaceID, std::int64_t(index), pins[index].url, pins[index].bookmarkID}.insert(db);
        });
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

} // namespace Zorvel
