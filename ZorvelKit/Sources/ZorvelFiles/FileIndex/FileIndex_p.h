#pragma once

// The file index's inner workings: its per-root trees and the steps that build
// and update them. Private to the file module and its tests.

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileIndex/FileTable.h"
#include "ZorvelFiles/FileIndex/SortedNameMap.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelKitCore/Broadcast.h"

namespace Zorvel {

class FileIndexPrivate {
public:
    // A file's identity and date, packed: the index holds one per file.
    class FileMeta {
    public:
        FileMeta() = default;
        FileMeta(const std::optional<FileDeviceINode> &deviceINode, const std::optional<QDateTime> &modified);

        std::optional<FileDeviceINode> deviceINode() const;
        std::optional<QDateTime> modified() const;
        friend bool operator==(const FileMeta &, const FileMeta &) = default;

    private:
        // Devices are few: each FileMeta keeps the slot of its 64-bit device
        // number in a process-wide table, which keeps the value at 24 bytes.
        static quint32 deviceSlot(qint64 device);
        static qint64 deviceAt(quint32 slot);

        quint64 m_inode = 0;
        qint64 m_modifiedMs = 0;
        quint32 m_deviceSlot = 0;
        bool m_hasID = false;
        bool m_hasModified = false;
    };

    // One folder of a root's tree. Shared by reference, so a node moved to
    // another place keeps its whole subtree. Names are kept as UTF-8, which
    // halves the memory of the one string every indexed entry needs.
    class DirNode {
    public:
        std::optional<FileDeviceINode> deviceINode;
        std::optional<QDateTime> modified;
        SortedNameMap<FileMeta> files;
        SortedNameMap<std::shared_ptr<DirNode>> dirs;
    };
    using NodePtr = std::shared_ptr<DirNode>;

    FileIndexPrivate(FileIndex *q, FileWatcher &watcher, FileScanner *scanner,
                     std::chrono::milliseconds bridgeWindow, MovePairer::Clock clock);

    static FileIndexPrivate *get(FileIndex &index) { return index.d.get(); }
    static const FileIndexPrivate *get(const FileIndex &index) { return index.d.get(); }

    void build(const QString &root, const QList<RawEntry> &entries);
    static void buildSubtree(DirNode &node, const QList<RawEntry> &entries);
    QSet<QString> childDirs(const QString &folder) const;
    bool isBuilt(const QString &root) const { return m_roots.contains(root); }
    QStringList builtRoots() const { return m_roots.keys(); }
    // Number of files and folders held under the root (for diagnostics).
    qsizetype entryCount(const QString &root) const;

    struct ApplyResult {
        QList<MovePairer::Item> removed;
        QList<MovePairer::Item> added;
        QList<std::pair<QString, bool>> deletes;
    };
    static ApplyResult apply(DirNode &node, const QList<RawEntry> &entries, const QString &dirPath,
                             const QSet<QString> &renamed, const QSet<QString> &deleted);

    // The public operations of FileIndex.
    void rebuild();
    void handleDidMove(const QString &from, const QString &to, bool isDir);
    void handleDidDelete(const QString &path, bool isDir);
    QStringList files(const QStringList &inRoots, bool sorted) const;
    FileIndex::Matches matches(const QSet<QString> &names, const QSet<QString> &keys, const FileIndex::Fold &fold,
                               const QStringList &inRoots) const;
    void waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
                             std::function<void()> completion);

    struct ScanBatch;
    struct SubtreeTask {
        DirNode *node;
        const QList<RawEntry> *entries;
    };

    // Fills one node from its listing; listed subfolders get empty nodes that
    // are filled at once or, with `childTasks`, left as tasks for later.
    static void buildLevel(DirNode &node, const QList<RawEntry> &entries, QList<SubtreeTask> *childTasks);
    // The tree of a root from its deep listing; touches no index state, so it
    // can run on any thread.
    static NodePtr buildTree(const QList<RawEntry> &entries);
    void install(const QString &root, NodePtr node);

    void handleWatcherEvent(const FileWatcher::Event &event);
    void requestBuild(const QString &root);
    void handleChange(const FSChange &change);
    ApplyResult applyDir(const QString &folder, const QList<RawEntry> &entries,
                         const QSet<QString> &renamed, const QSet<QString> &deleted);
    void reconcileBatch(const QList<MovePairer::Item> &removed, const QList<MovePairer::Item> &added,
                        const QList<std::pair<QString, bool>> &deletes);
    std::optional<QString> containingRoot(const QString &path) const;
    static DirNode *nodeAt(const QString &path, const QString &root, DirNode &rootNode, bool creating);
    static DirNode *parentNode(const QString &parent, const QString &root, DirNode &rootNode);
    void reparent(const QString &from, const QString &to);
    void drop(const QString &path);
    QSet<QString> resolvedRootSet(const QStringList &roots) const;
    void touch();

    FileTable &table() const;

    FileIndex *q;
    QHash<QString, NodePtr> m_roots;
    // Bumped by every change; the file table is rebuilt when it differs.
    quint64 m_revision = 0;
    mutable quint64 m_tableRevision = ~quint64(0);
    mutable FileTable m_table;
    // Bumped when a root stops: a listing requested before then is dropped.
    QHash<QString, quint64> m_stopCount;
    // Bumped by every build request: only the newest request's tree is installed.
    QHash<QString, quint64> m_buildRequests;
    std::optional<FileWatcher::Subscription> m_sub;
    FileScanner *m_scanner;
    Broadcast<FileMoveEvent> m_moves;
    Broadcast<FileDeleteEvent> m_deletions;
    Broadcast<QString> m_rootBuilds;
    MovePairer *m_pairer;
    QDateTime m_lastUpdated;
};

} // namespace Zorvel
