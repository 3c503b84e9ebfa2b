/*
 * Holds the pins in memory as an ordered list with a matching set, and writes the whole list back
 * after each change. Edits change the memory first and then go through commit(), which restores
 * the earlier list when the write fails. Pins without a path at load wait in a separate list; each
 * write weaves their rows back in until a search for them ends. Positions are remembered by the
 * pin that followed, not by number, so they survive edits made in the meantime.
 */
#include "ZorvelWorkspace/Plugins/PinStore.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include "Platform/Log.h"

#include <utility>

namespace Zorvel {

PinStore::PinStore(const QUuid &space, std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
                   PathFor pathFor, IDFor idFor)
    : m_pathFor(std::move(pathFor))
    , m_idFor(std::move(idFor))
    , m_table(space, std::move(database), bookmarks ? *bookmarks : BookmarkStore::shared())
{
    // This calls idFor for the stored pins, so whatever that callback uses must be ready before
    // the store is constructed.
    load();
}

void PinStore::load()
{
    for (const PinTable::StoredPin &pin : m_table.load()) {
        if (!pin.path) {
            // PinTable::load() gives a pin without a path only when it has a bookmark id, so the
            // dereference holds.
            m_unresolved.append({pin.url, *pin.bookmarkID, std::nullopt});
            continue;
        }
        const EntryID entry = m_idFor(*pin.path);
        // Two rows that now name one file (a bookmark followed its file onto
        // another pin's place) are merged: the first wins, so the next write
        // does not fail on the primary key.
        if (m_pinnedSet.contains(entry))
            continue;
        // The first pin accepted after an unresolved one becomes its follower, and later pins
        // leave it alone. With rows A, X, Y, B where X and Y have no path, both get B. An
        // unresolved pin with nothing after it keeps none, which means the end of the list.
        for (UnresolvedPin &unresolved : m_unresolved) {
            if (!unresolved.before)
                unresolved.before = entry;
        }
        m_pinned << entry;
        m_pinnedSet.insert(entry);
        if (pin.bookmarkID)
            m_bookmarkIDs.insert(entry, *pin.bookmarkID);
        else
            m_bookmarkIDs.remove(entry);
    }
}

void PinStore::findMovedPins(const QStringList &roots, std::function<void()> ended)
{
    QList<std::int64_t> ids;
    for (const UnresolvedPin &pin : std::as_const(m_unresolved))
        ids << pin.bookmarkID;
    // With nothing to look for, no search starts and `ended` is not called.
    if (ids.isEmpty())
        return;
    m_table.findMoved(ids, roots, &m_searchReceiver,
                      [this, ended = std::move(ended)](const QHash<std::int64_t, QString> &found) {
                          // The found pins are in place before `ended` runs, so it can read the
                          // final list from pinned().
                          takeMovedPins(found);
                          ended();
                      });
}

// Found pins go back before the pin that followed them at load, as a move there
// would put them; nothing is written, as at load.
void PinStore::takeMovedPins(const QHash<std::int64_t, QString> &found)
{
    // Taking the list out of the member also ends the keeping of these rows: the next persistNow()
    // finds none to weave in.
    for (const UnresolvedPin &pin : std::exchange(m_unresolved, {})) {
        const auto path = found.constFind(pin.bookmarkID);
        if (path == found.cend())
            continue;
        const EntryID entry = m_idFor(*path);
        if (m_pinnedSet.contains(entry))
            continue;
        // The follower may have been unpinned since load; then indexOf gives -1 and the pin goes
        // to the end. With A, B pinned and X, Y both waiting before B, X goes in at 1 and Y at 2,
        // giving A, X, Y, B in their stored order.
        const qsizetype before = pin.before ? m_pinned.indexOf(*pin.before) : -1;
        m_pinned.insert(before < 0 ? m_pinned.size() : before, entry);
        m_pinnedSet.insert(entry);
        m_bookmarkIDs.insert(entry, pin.bookmarkID);
    }
}

void PinStore::move(const QList<EntryID> &ids, const std::optional<EntryID> &anchor)
{
    const QList<EntryID> previous = m_pinned;
    QList<EntryID> moving;
    QSet<EntryID> movingSet;
    for (const EntryID &id : ids) {
        if (!movingSet.contains(id)) {
            movingSet.insert(id);
            moving << id;
        }
    }
    // The moving entries must leave the list before the anchor is looked up, or its index would be
    // off by those that stood before it. Moving D, B before C in A, B, C, D leaves A, C, finds the
    // anchor at 1 and gives A, D, B, C. An anchor that is itself moving is no longer found, so the
    // end is used.
    m_pinned.removeIf([&](const EntryID &id) { return movingSet.contains(id); });
    qsizetype at = m_pinned.size();
    if (anchor) {
        if (const qsizetype found = m_pinned.indexOf(*anchor); found >= 0)
            at = found;
    }
    for (qsizetype offset = 0; offset < moving.size(); ++offset)
        m_pinned.insert(at + offset, moving.at(offset));
    m_pinnedSet.unite(movingSet);
    commit(previous);
}

void PinStore::unpin(const QSet<EntryID> &ids)
{
    const QList<EntryID> previous = m_pinned;
    m_pinned.removeIf([&](const EntryID &id) { return ids.contains(id); });
    m_pinnedSet.subtract(ids);
    commit(previous);
}

// Expects the list as it was before the edit and rebuilds the set from it, so the two still agree
// after an undo. Bookmark ids learned during the failed write stay in m_bookmarkIDs.
void PinStore::commit(const QList<EntryID> &previous)
{
    if (persistNow())
        return;
    m_pinned = previous;
    m_pinnedSet = QSet<EntryID>(previous.cbegin(), previous.cend());
}

bool PinStore::persistNow()
{
    std::vector<PinTable::PinToWrite> rows;
    // Runs parallel to `rows`: the entry behind each row, or none for the row of an unresolved
    // pin. Both must grow at the same index, or the positions looked up below would point at the
    // wrong rows.
    QList<std::optional<EntryID>> rowEntries;
    QSet<QString> urls;
    for (const EntryID &entry : m_pinned) {
        const std::optional<QString> path = m_pathFor(entry);
        if (!path)
            continue;
        std::optional<std::int64_t> bookmarkID;
        if (const auto known = m_bookmarkIDs.constFind(entry); known != m_bookmarkIDs.cend()) {
            bookmarkID = known.value();
        } else {
            // A bookmark id once known is reused, even after the file moved.
            bookmarkID = m_table.bookmarkID(*path);
            if (bookmarkID)
                m_bookmarkIDs.insert(entry, *bookmarkID);
            else
                m_bookmarkIDs.remove(entry);
        }
        rows.push_back({PinTable::storedURL(*path), bookmarkID});
        rowEntries << entry;
        urls.insert(rows.back().url);
    }
    // Pins still looked for keep their rows, each before the pin that followed it.
    for (const UnresolvedPin &pin : std::as_const(m_unresolved)) {
        // A pinned entry already writes this URL, and a second row for it would make the whole
        // write fail.
        if (urls.contains(pin.url))
            continue;
        // The check for a follower is needed: rows woven in earlier hold an empty value, so
        // searching for an empty follower would find one of those instead of meaning the end.
        const qsizetype before = pin.before ? rowEntries.indexOf(pin.before) : -1;
        const qsizetype at = before < 0 ? rowEntries.size() : before;
        rows.insert(rows.begin() + at, {pin.url, pin.bookmarkID});
        rowEntries.insert(at, std::nullopt);
    }
    if (const std::optional<QString> error = m_table.write(rows)) {
        ZorvelDatabase::log().error(QStringLiteral("Could not save the pinned items: %1").arg(*error));
        return false;
    }
    return true;
}

} // namespace Zorvel
