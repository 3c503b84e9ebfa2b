#pragma once

#include "ZorvelWorkspace/Plugins/PinTable.h"

#include "ZorvelFiles/FileTree/EntryID.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

namespace Zorvel {

// One workspace's pins, in the user's order, as the file tree's entry ids; kept in
// zorvel_pins with a bookmark per pin so a pin survives a move made while the
// program was not running. GUI thread only.
class PinStore {
public:
    using PathFor = std::function<std::optional<QString>(const EntryID &)>;
    using IDFor = std::function<EntryID(const QString &)>;

    // `bookmarks` none: BookmarkStore::shared(). Loads the pins at once.
    PinStore(const QUuid &space, std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
             PathFor pathFor, IDFor idFor);

    const QList<EntryID> &pinned() const { return m_pinned; }
    const QSet<EntryID> &pinnedSet() const { return m_pinnedSet; }

    // Puts the entries, in order and each once, before `anchor` (at the end when
    // the anchor is none, not pinned, or itself moving); unpinned ones become pinned.
    // A change the table cannot take is logged and undone in memory too, so the
    // pins shown are always the pins stored.
    void move(const QList<EntryID> &ids, const std::optional<EntryID> &anchor);
    void unpin(const QSet<EntryID> &ids);

    // Rewrites all rows of the workspace from `pinned`; entries whose path the tree
    // no longer knows are left out of the rows (and kept in memory). False, after
    // logging the error, when the write failed and the table kept its rows.
    bool persistNow();

    // Looks below `roots`, off the GUI thread, for the pinned items that their
    // bookmarks found nowhere at load (moved while the program was not running),
    // when there are any. Until the search has ended their rows are kept by every
    // write; then the ones found are pinned again at their places and `ended` is
    // called (GUI thread), and the rows of the others go at the next write.
    void findMovedPins(const QStringList &roots, std::function<void()> ended);

private:
    // A stored pin whose item its bookmark did not find at load.
    struct UnresolvedPin {
        QString url; // the stored text, written back unchanged
        std::int64_t bookmarkID = 0;
        std::optional<EntryID> before; // the pin that followed it at load
    };

    void load();
    void takeMovedPins(const QHash<std::int64_t, QString> &found);
    void commit(const QList<EntryID> &previous);

    QList<EntryID> m_pinned;
    PathFor m_pathFor;
    IDFor m_idFor;
    PinTable m_table;
    QHash<EntryID, std::int64_t> m_bookmarkIDs;
    QSet<EntryID> m_pinnedSet;
    QList<UnresolvedPin> m_unresolved;
    // The search's answer is dropped once this store is gone.
    QObject m_searchReceiver;
};

} // namespace Zorvel
