/*
 * Joins removals and additions that share an identity into moves. Each batch is first paired
 * against itself, then its leftovers against halves held from earlier batches, and what is still
 * alone is held with the time it arrived. A single timer serves both held maps: it is set for the
 * oldest entry, and each sweep sets the next one while anything is still held. A removal that
 * outlives the window leaves through the callback.
 */
#include "ZorvelFiles/FileIndex/MovePairer.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <time.h>

namespace Zorvel {

std::chrono::nanoseconds MovePairer::continuousNow()
{
    timespec now{};
    // Time spent suspended counts too, so a half held before the system slept keeps ageing towards
    // the window.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

MovePairer::MovePairer(std::chrono::milliseconds window, Clock clock, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_clock(std::move(clock))
{
}

bool MovePairer::matches(const Item &removal, const Item &addition)
{
    // The identity alone is not enough, since a file system can give a freed inode number to a new
    // file.
    if (removal.id != addition.id)
        return false;
    // A folder's date changes with its content, so a folder pairs only when the
    // watcher saw it renamed; a file pairs when its content date is unchanged.
    if (addition.isDir)
        return removal.wasRenamed;
    // Two missing dates compare equal, so files without a date pair on identity alone.
    return removal.modified == addition.modified;
}

MovePairer::Result MovePairer::pair(const QList<Item> &removed, const QList<Item> &added)
{
    QHash<FileDeviceINode, Item> removalsByID;
    for (const Item &removal : removed)
        removalsByID.insert(removal.id, removal);

    Result result;
    QSet<FileDeviceINode> matched;
    for (const Item &addition : added) {
        const auto removal = removalsByID.constFind(addition.id);
        if (removal != removalsByID.constEnd() && matches(*removal, addition)) {
            result.moves.append({removal->path, addition.path, addition.isDir});
            // A used removal leaves the table, so a second addition with the same identity cannot
            // claim it and ends up unmatched.
            removalsByID.erase(removal);
            matched.insert(addition.id);
        } else {
            result.unmatchedAdditions.append(addition);
        }
    }
    for (const Item &removal : removed) {
        if (!matched.contains(removal.id))
            result.unmatchedRemovals.append(removal);
    }
    return result;
}

// Age is not tested here: a half can be paired until a sweep takes it out. With a window of 500
// ms, a removal held at 0 ms and its addition arriving at 300 ms give a move at once.
QList<MovePairer::Move> MovePairer::reconcile(const QList<Item> &removed, const QList<Item> &added)
{
    Result batch = pair(removed, added);
    const auto now = m_clock();

    QList<Move> moves = std::move(batch.moves);
    for (const Item &addition : std::as_const(batch.unmatchedAdditions)) {
        const auto held = m_heldRemovals.constFind(addition.id);
        if (held != m_heldRemovals.constEnd() && matches(held->item, addition)) {
            moves.append({held->item.path, addition.path, addition.isDir});
            m_heldRemovals.erase(held);
        } else {
            m_heldAdditions.insert(addition.id, {addition, now});
        }
    }
    // The mirror case, where the new path was seen in an earlier batch than the loss of the old
    // one.
    for (const Item &removal : std::as_const(batch.unmatchedRemovals)) {
        const auto held = m_heldAdditions.constFind(removal.id);
        if (held != m_heldAdditions.constEnd() && matches(removal, held->item)) {
            moves.append({removal.path, held->item.path, removal.isDir});
            m_heldAdditions.erase(held);
        } else {
            m_heldRemovals.insert(removal.id, {removal, now});
        }
    }
    scheduleSweep();
    return moves;
}

// The hashes keep no order by age, so both are scanned in full; the result is empty when nothing
// is held.
std::optional<std::chrono::nanoseconds> MovePairer::oldestHeldBornAt() const
{
    std::optional<std::chrono::nanoseconds> oldest;
    for (const auto *held : {&m_heldRemovals, &m_heldAdditions}) {
        for (const Held &entry : *held) {
            if (!oldest || entry.bornAt < *oldest)
                oldest = entry.bornAt;
        }
    }
    return oldest;
}

void MovePairer::scheduleSweep()
{
    const auto oldest = oldestHeldBornAt();
    // Items held later are younger, so a pending sweep is never too late for them. If its oldest
    // item has been paired meanwhile, the sweep finds nothing due and sets a new timer.
    if (m_sweepPending || !oldest)
        return;
    m_sweepPending = true;
    // With a window of 500 ms and an oldest item aged 120.4 ms, 379.6 ms remain and the timer gets
    // 380 ms. An overdue item would give a negative rest, hence the floor of zero.
    const auto remaining = std::max(m_window - (m_clock() - *oldest), std::chrono::nanoseconds(0));
    // Rounded up, and precise, so the sweep never wakes before the oldest item is due.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(remaining);
    QTimer::singleShot(delay, Qt::PreciseTimer, this, &MovePairer::sweepExpired);
}

void MovePairer::sweepExpired()
{
    // Cleared before the callbacks run, so that a batch handed in by one of them can set its own
    // timer; the call at the end then leaves that timer alone.
    m_sweepPending = false;
    const auto now = m_clock();
    const auto isDue = [&](const Held &held) { return now - held.bornAt >= m_window; };

    QList<Item> expired;
    for (auto it = m_heldRemovals.begin(); it != m_heldRemovals.end();) {
        if (isDue(*it)) {
            expired.append(it->item);
            it = m_heldRemovals.erase(it);
        } else {
            ++it;
        }
    }
    m_heldAdditions.removeIf([&](const auto &entry) { return isDue(entry.value()); });

    // Reported after the held maps are settled, so that a callback may hand the
    // pairer a new batch, or end its owner, without losing anything held.
    QPointer<MovePairer> alive(this);
    for (const Item &item : std::as_const(expired)) {
        if (!alive || !onUnpairedRemoval)
            return;
        onUnpairedRemoval(item);
    }
    if (alive)
        scheduleSweep();
}

} // namespace Zorvel
