#include "ZorvelWorkspace/Plugins/PinStore.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include "Platform/Log.h"

namespace Zorvel {

PinStore::PinStore(const QUuid &space, std::shared_ptr<DatabaseWriter> database, BookmarkStore *bookmarks,
                   PathFor pathFor, IDFor idFor)
    : m_pathFor(std::move(pathFor))
    , m_idFor(std::move(idFor))
    , m_table(space, std::move(database), bookmarks ? *bookmarks : BookmarkStore::shared())
{
    load();
}

void PinStore::load()
{
    for (const PinTable::StoredPin &pin : m_table.load()) {
        const EntryID entry = m_idFor(pin.path);
        // Two rows that now name one file (a bookmark followed its file onto
        // another pin's place) are merged: the first wins, so the next write
        // does not fail on the primary key.
        if (m_pinnedSet.contains(entry))
            continue;
        m_pinned << entry;
        m_pinnedSet.insert(entry);
        if (pin.bookmarkID)
            m_bookmarkIDs.insert(entry, *pin.bookmarkID);
        else
            m_bookmarkIDs.remove(entry);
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
    }
    if (const std::optional<QString> error = m_table.write(rows)) {
        ZorvelDatabase::log().error(QStringLiteral("Could not save the pinned items: %1").arg(*error));
        return false;
    }
    return true;
}

} // namespace Zorvel
