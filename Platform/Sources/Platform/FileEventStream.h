#pragma once

#include "Platform/InotifyQueue.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Platform {

// Event flag bits of a file event stream. The values are those of the classic
// file-system event stream flags, so code that classifies a batch by flag bits
// works unchanged on the inotify-backed stream below.
namespace FileEventFlag {
inline constexpr quint32 MustScanSubDirs = 0x00000001;
inline constexpr quint32 UserDropped = 0x00000002;
inline constexpr quint32 KernelDropped = 0x00000004;
inline constexpr quint32 Unmount = 0x00000080;
inline constexpr quint32 ItemCreated = 0x00000100;
inline constexpr quint32 ItemRemoved = 0x00000200;
inline constexpr quint32 ItemInodeMetaMod = 0x00000400;
inline constexpr quint32 ItemRenamed = 0x00000800;
inline constexpr quint32 ItemModified = 0x00001000;
inline constexpr quint32 ItemIsFile = 0x00010000;
inline constexpr quint32 ItemIsDir = 0x00020000;
} // namespace FileEventFlag

// Watches one folder and everything below it through inotify and reports batches of
// (path, flags) events on the thread that owns it (the GUI thread).
//
// - Every folder of the tree carries a watch; watches are added when folders are
//   created or moved in and dropped when they are deleted or moved out. For a folder
//   that is created, the entries found in it when its watch is placed are reported
//   as created too, since they may have appeared before the watch existed.
// - The first event after a quiet period is delivered at once; the following ones are
//   gathered for `latency` and delivered together. Within one batch the flags of
//   events on the same path are merged, in order of first appearance.
// - A moved item is reported under its old and its new path, both with ItemRenamed.
// - A lost event queue (IN_Q_OVERFLOW) is reported as MustScanSubDirs|KernelDropped
//   on the root, and the watches are placed again over the whole tree.
// - A folder that cannot be watched because the inotify watch limit is reached is
//   logged with its path.
class FileEventStream : public QObject {
    Q_OBJECT
public:
    // Decides whether a folder below the root gets a watch (the root always does);
    // folders left out are still reported when they appear or go, but not their content.
    using FolderPredicate = std::function<bool(const QString &folderPath)>;

    explicit FileEventStream(const QString &rootPath,
                             std::chrono::milliseconds latency = std::chrono::milliseconds(300),
                             QObject *parent = nullptr);
    ~FileEventStream() override;

    void setFolderPredicate(FolderPredicate predicate) { m_folderPredicate = std::move(predicate); }

    // Starts watching; false (and nothing running) when inotify or the root's watch
    // cannot be set up.
    bool start();
    // Stops at once: no batch is delivered after this returns. Safe to call from a
    // receiver of eventsArrived.
    void stop();
    bool isRunning() const { return m_queue.isOpen(); }

    QString rootPath() const { return m_root; }
    int watchedFolderCount() const { return int(m_folders.size()); }

    // The stream's flag bits for one inotify event mask.
    static quint32 flagsForMask(quint32 mask);

signals:
    // One batch; paths and flags match by position.
    void eventsArrived(const QStringList &paths, const QList<quint32> &flags);

private:
    void handleEvent(int wd, quint32 mask, const QString &name);
    void finishWakeUp();
    void addWatchTree(const QString &folder, bool reportContents);
    int addWatch(const QString &folder);
    QList<int> watchesAtOrBelow(const QString &folder) const;
    void dropWatchesMovedOut();
    void placeWatchesAgain();
    void append(const QString &path, quint32 flags);
    void latencyElapsed();
    void deliverBatch();

    QString m_root;
    std::chrono::milliseconds m_latency;
    FolderPredicate m_folderPredicate;
    InotifyQueue m_queue{this};
    int m_rootWatch = -1;
    QTimer m_latencyTimer;
    QHash<int, QString> m_folders; // watch descriptor → folder path
    // Folders moved away in the current read, with the watches they had; those not
    // re-pointed by a move within the tree in the same read have left it.
    QList<QPair<QString, QList<int>>> m_movedAway;
    bool m_overflowed = false;

    QStringList m_batchPaths;
    QList<quint32> m_batchFlags;
    QHash<QString, qsizetype> m_batchIndex;
};

} // namespace Platform
