#pragma once

#include "ZorvelFiles/FileScanner/RawEntry.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Zorvel {

// Turns disappearances and appearances of the same (device, inode) back into
// moves. A batch's provable moves come back at once; unmatched halves are held
// for `window` in case the other half arrives in a later batch, after which a
// lone removal is reported through onUnpairedRemoval and a lone addition is
// forgotten. GUI thread only.
class MovePairer : public QObject {
    Q_OBJECT
public:
    // A monotonic clock that keeps counting while the system sleeps; injectable
    // so that tests decide how much time has passed.
    using Clock = std::function<std::chrono::nanoseconds()>;
    static std::chrono::nanoseconds continuousNow();

    struct Item {
        QString path;
        FileDeviceINode id;
        std::optional<QDateTime> modified;
        bool isDir = false;
        // Set on a removed folder whose change was reported with the rename flag.
        bool wasRenamed = false;
    };

    struct Move {
        QString oldPath;
        QString newPath;
        bool isDir = false;
        friend bool operator==(const Move &, const Move &) = default;
    };

    struct Result {
        QList<Move> moves;
        QList<Item> unmatchedRemovals;
        QList<Item> unmatchedAdditions;
    };

    explicit MovePairer(std::chrono::milliseconds window, Clock clock = &MovePairer::continuousNow,
                        QObject *parent = nullptr);

    std::function<void(const Item &)> onUnpairedRemoval;

    // Pairs one batch against itself and against what is held; holds the rest.
    QList<Move> reconcile(const QList<Item> &removed, const QList<Item> &added);
    // Pairs within one batch only.
    static Result pair(const QList<Item> &removed, const QList<Item> &added);

    int heldRemovalCount() const { return int(m_heldRemovals.size()); }
    int heldAdditionCount() const { return int(m_heldAdditions.size()); }
    bool isSweepPending() const { return m_sweepPending; }

private:
    struct Held {
        Item item;
        std::chrono::nanoseconds bornAt;
    };

    static bool matches(const Item &removal, const Item &addition);
    void scheduleSweep();
    std::optional<std::chrono::nanoseconds> oldestHeldBornAt() const;
    void sweepExpired();

    QHash<FileDeviceINode, Held> m_heldRemovals;
    QHash<FileDeviceINode, Held> m_heldAdditions;
    std::chrono::nanoseconds m_window;
    Clock m_clock;
    bool m_sweepPending = false;
};

} // namespace Zorvel
