/*
 * Keeps each tab's back and forward stack as database rows ordered by position, with the current
 * entry stored as a position in the tab's node row. Reads go through cached(), which loads both
 * into m_memo; the methods that change a stack write to the database first and then drop the tab's
 * memo, so the next read loads what was really stored. Positions only have to ascend and may have
 * gaps, so a list index is translated to a position before it is written. The methods that open
 * their own transaction catch database exceptions instead of passing them on.
 */
#include "ZorvelLayout/ProcessTabHistory.h"

#include "ZorvelKitCore/UUIDText.h"

namespace Zorvel {

using Panorel::ResourceScope;
using Panorel::TabID;
using History = ProcessTabStore::History;

namespace {

const char *const setCursorSql = "UPDATE zorvel_layout_tab_nodes SET history_cursor = ? WHERE node_id = ?";

} // namespace

History::History(std::shared_ptr<DatabaseWriter> database)
    : m_database(std::move(database))
{
}

// The reference points into m_memo, so it holds only until the hash next changes; a caller that
// needs the value beyond that takes a copy.
const History::Cached &History::cached(const TabID &tab) const
{
    if (const auto found = m_memo.constFind(tab); found != m_memo.constEnd())
        return *found;
    Cached value;
    const QString id = LayoutText::tabID(tab);
    try {
        m_database->read([&](DatabaseConnection &db) {
            const std::vector<TabHistoryRecord> rows =
                Records<TabHistoryRecord>::fetch(db, " WHERE tab_id = ? ORDER BY position", {id});
            value.rows = QList<TabHistoryRecord>(rows.begin(), rows.end());
            value.cursorPosition =
                LayoutSql::integer(db, "SELECT history_cursor FROM zorvel_layout_tab_nodes WHERE node_id = ?", {id});
        });
    } catch (const std::exception &) {
        value = Cached{}; // an unreadable history counts as empty until it is dropped
    }
    for (const TabHistoryRecord &row : value.rows) {
        if (const std::optional<QUrl> url = LayoutText::url(row.url))
            value.addresses << *url;
    }
    return *m_memo.insert(tab, value);
}

// Looks for the first position at or after the cursor, so a cursor whose row is gone falls to the
// next later entry. With rows at 0, 3 and 7, cursor 3 gives 1, cursor 4 gives 2, and cursor 9
// gives 3, one past the last index.
qsizetype History::cursorIndex(const Cached &cached)
{
    if (!cached.cursorPosition)
        return -1;
    for (qsizetype i = 0; i < cached.rows.size(); ++i) {
        if (cached.rows[i].position >= *cached.cursorPosition)
            return i;
    }
    return cached.rows.size();
}

QList<QUrl> History::entries(const TabID &tab) const
{
    return cached(tab).addresses;
}

qsizetype History::cursor(const TabID &tab) const
{
    return cursorIndex(cached(tab));
}

void History::writeCursor(std::optional<std::int64_t> position, const QString &tabId, DatabaseConnection &db)
{
    LayoutSql::execute(db, setCursorSql, {position, tabId});
}

void History::writeStack(const QList<QUrl> &entries, qsizetype cursor, const QString &tabId, DatabaseConnection &db)
{
    LayoutSql::execute(db, "DELETE FROM zorvel_layout_tab_history WHERE tab_id = ?", {tabId});
    for (qsizetype i = 0; i < entries.size(); ++i)
        Records<TabHistoryRecord>::insert(db, {tabId, i, LayoutText::address(entries[i])});
    // The empty case is split off because std::clamp needs a lower bound no greater than the upper
    // one, and size - 1 would be -1. With three entries a cursor of 7 becomes 2.
    writeCursor(entries.isEmpty() ? std::nullopt : std::optional<std::int64_t>(std::clamp<qsizetype>(cursor, 0, entries.size() - 1)),
                tabId, db);
}

void History::replace(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab)
{
    try {
        m_database->write([&](DatabaseConnection &db) { writeStack(entries, cursor, LayoutText::tabID(tab), db); });
    } catch (const std::exception &) {
    }
    // Dropped after a failed write too, so the next read shows the stack the database still holds.
    m_memo.remove(tab);
}

// Tests the stored rows, not the parsed addresses: a tab whose texts cannot be parsed still counts
// as having a history and is not overwritten.
void History::seedIfEmpty(const QList<QUrl> &entries, qsizetype cursor, const TabID &tab)
{
    if (cached(tab).rows.isEmpty())
        replace(entries, cursor, tab);
}

// Drops the entries ahead of the cursor, appends the new one and makes it current. With rows 0, 1,
// 2 and the cursor at 0, rows 1 and 2 are deleted and the new entry gets position 3, not 1.
void History::push(const QUrl &url, const TabID &tab)
{
    const Cached current = cached(tab);
    const QString id = LayoutText::tabID(tab);
    const QString address = LayoutText::address(url);
    if (current.cursorPosition) {
        for (const TabHistoryRecord &row : current.rows) {
            if (row.position != *current.cursorPosition)
                continue;
            if (const std::optional<QUrl> currentURL = LayoutText::url(row.url);
                currentURL && LayoutText::address(*currentURL) == address) {
                m_memo.remove(tab); // already the current entry: nothing to record
                return;
            }
        }
    }
    // Taken from the last row as it stood before the deletion below, so the new position is above
    // the whole loaded stack and sorting by position keeps the order of visits.
    const std::int64_t position = current.rows.isEmpty() ? 0 : current.rows.back().position + 1;
    try {
        m_database->write([&](DatabaseConnection &db) {
            // Without a cursor nothing counts as ahead, so the old entries stay and the new one is
            // appended.
            if (current.cursorPosition)
                LayoutSql::execute(db, "DELETE FROM zorvel_layout_tab_history WHERE tab_id = ? AND position > ?",
                                   {id, *current.cursorPosition});
            Records<TabHistoryRecord>::insert(db, {id, position, address});
            writeCursor(position, id, db);
            const std::int64_t count =
                LayoutSql::integer(db, "SELECT COUNT(*) FROM zorvel_layout_tab_history WHERE tab_id = ?", {id})
                    .value_or(0);
            // With 51 rows the offset is 1, which finds the second oldest position; the row below
            // it goes and 50 remain.
            if (count > maximumEntries) {
                // The newest entries stay; the new one is the newest and current.
                const std::optional<std::int64_t> cut = LayoutSql::integer(
                    db,
                    "SELECT position FROM zorvel_layout_tab_history WHERE tab_id = ?\n"
                    "ORDER BY position LIMIT 1 OFFSET ?",
                    {id, count - maximumEntries});
                if (cut)
                    LayoutSql::execute(db, "DELETE FROM zorvel_layout_tab_history WHERE tab_id = ? AND position < ?",
                                       {id, *cut});
            }
        });
    } catch (const std::exception &) {
    }
    m_memo.remove(tab);
}

// Takes an index but stores the position found there; an index out of range changes nothing.
void History::setCursor(qsizetype index, const TabID &tab)
{
    const Cached &current = cached(tab);
    if (index < 0 || index >= current.rows.size())
        return;
    const std::int64_t position = current.rows[index].position;
    try {
        m_database->write([&](DatabaseConnection &db) { writeCursor(position, LayoutText::tabID(tab), db); });
    } catch (const std::exception &) {
    }
    m_memo.remove(tab);
}

// When the removed entry was the current one, the cursor moves to the nearest earlier entry, else
// to the first one left, else to NULL. With rows 0, 3, 4 and the cursor at 3 it goes to 0;
// removing row 0 while it is current moves it to 3.
void History::removeEntry(qsizetype index, const TabID &tab)
{
    const Cached current = cached(tab);
    if (index < 0 || index >= current.rows.size())
        return;
    const QString id = LayoutText::tabID(tab);
    const std::int64_t position = current.rows[index].position;
    try {
        m_database->write([&](DatabaseConnection &db) {
            Records<TabHistoryRecord>::deleteOne(db, {id, position});
            if (!current.cursorPosition || *current.cursorPosition != position)
                return; // the cursor still names the same entry
            std::optional<std::int64_t> next = LayoutSql::integer(
                db,
                "SELECT position FROM zorvel_layout_tab_history WHERE tab_id = ? AND position < ?\n"
                "ORDER BY position DESC LIMIT 1",
                {id, position});
            if (!next)
                next = LayoutSql::integer(
                    db, "SELECT position FROM zorvel_layout_tab_history WHERE tab_id = ? ORDER BY position LIMIT 1",
                    {id});
            writeCursor(next, id, db);
        });
    } catch (const std::exception &) {
    }
    m_memo.remove(tab);
}

// A failed probe answers yes, so the caller still tries the write rather than skip a change that
// may be needed.
bool History::holdsAny(const ProcessTabStore::Fragment &condition) const
{
    try {
        const std::optional<std::int64_t> found = m_database->read([&](DatabaseConnection &db) {
            return LayoutSql::integer(db, "SELECT EXISTS(SELECT 1 FROM zorvel_layout_tab_history WHERE "
                                              + condition.text + ")",
                                      condition.arguments);
        });
        return !found || *found != 0;
    } catch (const std::exception &) {
        return true;
    }
}

// The probe only reads, which spares a write transaction when no stored entry matches.
QSet<TabID> History::rewrite(const ResourceScope &scope, const QString &newPath)
{
    if (!holdsAny(ProcessTabStore::condition(scope)))
        return {};
    return rewriteEntries(scope, newPath);
}

QSet<TabID> History::purge(const ResourceScope &scope)
{
    if (!holdsAny(ProcessTabStore::condition(scope)))
        return {};
    return purgeEntries(scope);
}

// Changes addresses in place, so positions and cursors stay valid. The memo is cleared only for
// tabs whose rows were changed.
QSet<TabID> History::rewriteEntries(const ResourceScope &scope, const QString &newPath)
{
    const ProcessTabStore::Fragment c = ProcessTabStore::condition(scope);
    const ProcessTabStore::Fragment moved = ProcessTabStore::movedURL(scope, newPath);
    const std::string &value = moved.text;
    LayoutSql::Values arguments = moved.arguments;
    // Arguments bind in the order of the placeholders: those of SET first, then those of WHERE.
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    QStringList changed;
    try {
        changed = m_database->write([&](DatabaseConnection &db) {
            return LayoutSql::texts(db,
                                    "UPDATE zorvel_layout_tab_history\n"
                                    "SET url = " + value + "\n"
                                    "WHERE " + c.text + "\n"
                                    "RETURNING tab_id",
                                    arguments);
        });
    } catch (const std::exception &) {
        return {};
    }
    return invalidate(changed);
}

// Spares the entry a tab's cursor names even when it matches, because deleting it would leave the
// cursor on a missing row. ProcessTabStore::purgeRows deals with that entry for layouts that are
// not live.
QSet<TabID> History::purgeEntries(const ResourceScope &scope)
{
    const ProcessTabStore::Fragment c = ProcessTabStore::condition(scope);
    QStringList changed;
    try {
        changed = m_database->write([&](DatabaseConnection &db) {
            return LayoutSql::texts(db,
                                    "DELETE FROM zorvel_layout_tab_history\n"
                                    "WHERE " + c.text + "\n"
                                    "AND NOT EXISTS (\n"
                                    "    SELECT 1 FROM zorvel_layout_tab_nodes t\n"
                                    "    WHERE t.node_id = zorvel_layout_tab_history.tab_id\n"
                                    "    AND t.history_cursor = zorvel_layout_tab_history.position)\n"
                                    "RETURNING tab_id",
                                    c.arguments);
        });
    } catch (const std::exception &) {
        return {};
    }
    return invalidate(changed);
}

// RETURNING yields a tab once per changed row; the set reduces this to one. Texts that are not
// UUIDs are skipped.
QSet<TabID> History::invalidate(const QStringList &tabIds)
{
    QSet<TabID> result;
    for (const QString &text : tabIds) {
        if (const std::optional<QUuid> uuid = UUIDText::parse(text)) {
            result.insert(TabID(*uuid));
            m_memo.remove(TabID(*uuid));
        }
    }
    return result;
}

} // namespace Zorvel
