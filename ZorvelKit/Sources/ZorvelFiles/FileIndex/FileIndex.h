#pragma once

#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/FileTable.h"
#include "ZorvelFiles/FileIndex/MovePairer.h"
#include "ZorvelFiles/FileIndex/SortedNameMap.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelKitCore/Broadcast.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FileIndexTests;

namespace Zorvel {

// The in-memory index of every file and folder below the watched roots, with
// each entry's identity on disk and modification date. Built per root from one
// deep listing, kept current by rescanning what the watcher reports and by the
// program's own move and delete reports, it announces moves and deletions and
// answers queries by root, name and folded key. GUI thread only.
class FileIndex : public QObject {
    Q_OBJECT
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

    struct Matches {
        QHash<QString, QStringList> byName;
        QHash<QString, QStringList> byKey;
    };
    using Fold = std::function<QString(const QString &)>;

    static constexpr std::chrono::milliseconds defaultBridgeWindow{500};

    explicit FileIndex(FileWatcher &watcher, FileScanner *scanner = nullptr,
                       std::chrono::milliseconds bridgeWindow = defaultBridgeWindow,
                       MovePairer::Clock clock = &MovePairer::continuousNow, QObject *parent = nullptr);
    ~FileIndex() override;

    // The process-wide index over FileWatcher::shared() and FileScanner::shared().
    static FileIndex &shared();

    QDateTime lastUpdated() const { return m_lastUpdated; }

    // Lists every built root again, deeply, and replaces its tree.
    void rebuild();

    // The program's own changes, reported once they happened on disk: the trees
    // are updated, then the event is broadcast, before the call returns.
    void handleDidMove(const QString &from, const QString &to, bool isDir);
    void handleDidDelete(const QString &path, bool isDir);

    // Handlers run on the GUI thread; the cancel callbacks may be called from
    // any thread and remove the handler on the GUI thread's next turn.
    std::function<void()> onFileMoved(std::function<void(const FileMoveEvent &)> handler);
    std::function<void()> onFileDeleted(std::function<void(const FileDeleteEvent &)> handler);

    // --- Queries (roots are resolved with realpath) ---------------------------
    // Full paths of all files under the roots; sorted by code point of the NFC
    // form when asked for.
    QStringList files(const QStringList &inRoots, bool sorted) const;
    // Files bearing exactly one of `names`, and files whose name folds to one of
    // `keys`. `fold` is called once per file, and only when keys are given.
    // Names, and keys of a fold given as a plain function, are looked up in a
    // sorted table kept until the index next changes.
    Matches matches(const QSet<QString> &names, const QSet<QString> &keys, const Fold &fold,
                    const QStringList &inRoots) const;
    // The path of the file or folder the index holds with this identity, from the
    // identities recorded at listing time (no disk access); none when it holds none.
    std::optional<QString> path(const FileDeviceINode &identity) const;
    // Calls `completion` once, on the GUI thread: at once when every root is
    // built, else right after the last pending root is built or when the
    // timeout runs out, whichever comes first.
    void waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
                             std::function<void()> completion);

    // --- Internal to the file module ------------------------------------------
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

signals:
    // Emitted after every change applied to the index (GUI thread).
    void updated();

private:
    friend class ::FileIndexTests;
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
