#pragma once

#include "ZorvelPersistence/DatabaseWriter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace Zorvel {

class BookmarkStore;

// The database half of a workspace's pins: reading the stored pins back as the
// current paths of their items, and rewriting all rows of the workspace.
class PinTable {
public:
    struct StoredPin {
        // The item's current path; none while its bookmark finds the item nowhere
        // (it may have been moved while the program was not running).
        std::optional<QString> path;
        std::optional<std::int64_t> bookmarkID;
        QString url; // the stored text
    };
    struct PinToWrite {
        QString url; // absolute text of the canonical file URL
        std::optional<std::int64_t> bookmarkID;
    };

    PinTable(const QUuid &space, std::shared_ptr<DatabaseWriter> database, BookmarkStore &bookmarks);

    // The workspace's pins in order, each at its item's current path: where its
    // bookmark resolves (canonical form, existence not checked), else at its stored
    // URL while something exists there. A pin found at neither place is left out,
    // unless it has a bookmark: then it comes without a path. A failed read gives none.
    std::vector<StoredPin> load();

    // The current paths of the items of these bookmarks that are found below
    // `roots` by BookmarkStore::findMoved, given to `done` by bookmark id.
    void findMoved(const QList<std::int64_t> &bookmarkIDs, const QStringList &roots, QObject *context,
                   std::function<void(const QHash<std::int64_t, QString> &)> done);

    // The canonical URL text under which a path is stored.
    static QString storedURL(const QString &path);

    // The bookmark id for a pinned path, registering it when needed.
    std::optional<std::int64_t> bookmarkID(const QString &path);

    // Replaces every row of the workspace with these, numbered 0, 1, 2, ... in one
    // transaction. On failure the transaction is rolled back, so the table keeps its
    // previous rows, and the error is returned.
    std::optional<QString> write(const std::vector<PinToWrite> &pins);

private:
    QString m_spaceID;
    std::shared_ptr<DatabaseWriter> m_database;
    BookmarkStore &m_bookmarks;
};

} // namespace Zorvel
