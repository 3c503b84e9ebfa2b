/*
 * Keeps the window list as rows of one table and turns them back into sessions. row() and
 * session() are the two directions of that mapping, with UUIDs held as text. envelope() and
 * window() read through session(), upsert() writes through row(), and the setters update just
 * their own columns without loading the record. A std::exception from a read or write ends here,
 * so callers cannot tell a failure from a missing row.
 */
#include "ZorvelLayout/WindowSessionStore.h"

#include "ZorvelLayout/ProcessTabStore.h"

#include "ZorvelKitCore/UUIDText.h"

namespace Zorvel {

// m_database is declared before m_processTabStore, so it already holds the moved pointer when the
// tab store is built from it; the declaration order must stay.
WindowSessionStore::WindowSessionStore(std::shared_ptr<DatabaseWriter> database)
    : m_database(std::move(database))
    , m_processTabStore(std::make_shared<ProcessTabStore>(m_database))
{
}

WindowSessionStore::~WindowSessionStore() = default;

WindowRecord WindowSessionStore::row(const WindowSession &session, std::int64_t position, bool isLastActive)
{
    WindowRecord record;
    record.id = UUIDText::format(session.id);
    record.position = position;
    record.isLastActive = isLastActive;
    if (session.frame) {
        record.frameX = session.frame->x();
        record.frameY = session.frame->y();
        record.frameWidth = session.frame->width();
        record.frameHeight = session.frame->height();
    }
    record.isFullscreen = session.isFullscreen;
    if (session.activeSpaceID)
        record.activeSpaceID = UUIDText::format(*session.activeSpaceID);
    return record;
}

std::optional<WindowSession> WindowSessionStore::session(const WindowRecord &record)
{
    const std::optional<QUuid> id = UUIDText::parse(record.id);
    // A malformed window id discards the whole record, while a malformed workspace id below only
    // leaves the session without a workspace.
    if (!id)
        return std::nullopt;
    WindowSession session;
    session.id = *id;
    // The four columns count only together: with x, y and width stored but no height, the session
    // has no frame.
    if (record.frameX && record.frameY && record.frameWidth && record.frameHeight)
        session.frame = QRectF(*record.frameX, *record.frameY, *record.frameWidth, *record.frameHeight);
    session.isFullscreen = record.isFullscreen;
    if (record.activeSpaceID)
        session.activeSpaceID = UUIDText::parse(*record.activeSpaceID);
    return session;
}

WindowSessionEnvelope WindowSessionStore::envelope() const
{
    std::vector<WindowRecord> rows;
    try {
        rows = m_database->read(
            [](DatabaseConnection &db) { return Records<WindowRecord>::fetch(db, " ORDER BY position"); });
    } catch (const std::exception &) {
        return {};
    }
    WindowSessionEnvelope envelope;
    for (const WindowRecord &row : rows) {
        const std::optional<WindowSession> window = session(row);
        if (!window)
            continue;
        envelope.windows << *window;
        if (row.isLastActive)
            envelope.lastActiveID = window->id; // the last flagged row in position order wins
    }
    return envelope;
}

std::optional<WindowSession> WindowSessionStore::window(const QUuid &id) const
{
    try {
        const std::optional<WindowRecord> row = m_database->read([&](DatabaseConnection &db) {
            return Records<WindowRecord>::fetchOne(db, {UUIDText::format(id)});
        });
        return row ? session(*row) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void WindowSessionStore::upsert(const WindowSession &session)
{
    const QString id = UUIDText::format(session.id);
    try {
        m_database->write([&](DatabaseConnection &db) {
            std::optional<std::int64_t> position =
                LayoutSql::integer(db, "SELECT position FROM zorvel_layout_windows WHERE id = ?", {id});
            // MAX over an empty table is NULL, so COALESCE gives the first window 0; with
            // positions 0, 1 and 4 stored, a new window gets 5.
            if (!position)
                position = LayoutSql::integer(db, "SELECT COALESCE(MAX(position) + 1, 0) FROM zorvel_layout_windows", {});
            // The saved record carries this flag too, so the stored value is read back first; a
            // window not yet stored starts with false.
            const std::optional<std::int64_t> lastActive =
                LayoutSql::integer(db, "SELECT is_last_active FROM zorvel_layout_windows WHERE id = ?", {id});
            Records<WindowRecord>::save(db, row(session, position.value_or(0), lastActive.value_or(0) != 0));
        });
    } catch (const std::exception &) {
    }
}

void WindowSessionStore::setLastActive(const QUuid &id)
{
    try {
        m_database->write([&](DatabaseConnection &db) {
            // The comparison yields 1 for the matching row and 0 for the others, so one statement
            // moves the flag. An id that is not stored clears it everywhere.
            LayoutSql::execute(db, "UPDATE zorvel_layout_windows SET is_last_active = (id = ?)", {UUIDText::format(id)});
        });
    } catch (const std::exception &) {
    }
}

void WindowSessionStore::remove(const QUuid &id)
{
    // Other rows keep their positions: removing 1 from 0, 1, 2 leaves 0 and 2, still in order, and
    // the next new window gets 3.
    try {
        m_database->write(
            [&](DatabaseConnection &db) { Records<WindowRecord>::deleteOne(db, {UUIDText::format(id)}); });
    } catch (const std::exception &) {
    }
}

void WindowSessionStore::setFrame(const QUuid &id, const QRectF &frame)
{
    try {
        m_database->write([&](DatabaseConnection &db) {
            // IS NOT treats NULL as a comparable value, so a row without a frame takes its first
            // one, where <> would skip it. A row already holding these four numbers is not
            // rewritten.
            LayoutSql::execute(db,
                               "UPDATE zorvel_layout_windows\n"
                               "SET frame_x = ?, frame_y = ?, frame_width = ?, frame_height = ?\n"
                               "WHERE id = ? AND (frame_x IS NOT ? OR frame_y IS NOT ? OR frame_width IS NOT ? "
                               "OR frame_height IS NOT ?)",
                               {frame.x(), frame.y(), frame.width(), frame.height(), UUIDText::format(id),
                                frame.x(), frame.y(), frame.width(), frame.height()});
        });
    } catch (const std::exception &) {
    }
}

void WindowSessionStore::setFullscreen(const QUuid &id, bool isFullscreen)
{
    try {
        m_database->write([&](DatabaseConnection &db) {
            LayoutSql::execute(db, "UPDATE zorvel_layout_windows SET is_fullscreen = ? WHERE id = ? AND is_fullscreen IS NOT ?",
                               {isFullscreen, UUIDText::format(id), isFullscreen});
        });
    } catch (const std::exception &) {
    }
}

void WindowSessionStore::setActiveSpace(const QUuid &id, const std::optional<QUuid> &spaceID)
{
    const std::optional<QString> space =
        spaceID ? std::optional(UUIDText::format(*spaceID)) : std::nullopt;
    try {
        m_database->write([&](DatabaseConnection &db) {
            // With no workspace given, a stored one is replaced by NULL, and a row that is already
            // NULL fails the IS NOT test and stays untouched.
            LayoutSql::execute(db,
                               "UPDATE zorvel_layout_windows SET active_space_id = ? WHERE id = ? AND active_space_id IS NOT ?",
                               {space, UUIDText::format(id), space});
        });
    } catch (const std::exception &) {
    }
}

} // namespace Zorvel
