/*
 * One private state object sits behind each FileTree: the tree owns it through d, and it points
 * back through q. Its members are public, so code that calls get() can read and change the state
 * directly. The scanner is held by a QPointer, which turns null when that object is destroyed. The
 * watcher and index are plain pointers that give no such sign.
 */
#pragma once

// The file tree's inner workings: its state, the row building and traversal the
// change handling and file operations share. Private to the file module and its tests.

#include "ZorvelFiles/FileTree/FileTree.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

namespace Zorvel {

class FileTreePrivate {
public:
    using Root = FileTree::Root;
    using ChildEdit = FileTree::ChildEdit;
    using EmitHandler = FileTree::EmitHandler;
    using Snapshot = FileTree::Snapshot;
    using CreatedEntry = FileTree::CreatedEntry;

    FileTreePrivate(FileTree *q, FileWatcher *watcher, FileScanner *scanner, FileIndex *index);

    // Lends the object without passing ownership; the pointer is good only as long as the tree is.
    static FileTreePrivate *get(FileTree &tree) { return tree.d.get(); }

    // Row building and traversal.
    FileRow row(const RawEntry &entry, EntryID root);
    // Static, so it works from the given row and ID alone and cannot reach m_registry.
    static FileRow reRooted(const FileRow &row, EntryID root);
    static void baseSort(QList<FileRow> &rows);
    static QList<QUrl> ancestorsOnly(const QList<QUrl> &urls);
    bool withChildren(const QString &folderPath, qsizetype rootIndex, const ChildEdit &edit);
    void forEachRootContaining(const QString &path, const std::function<void(qsizetype)> &action) const;
    QSet<QString> currentChildDirPaths(const QString &folderPath);
    QList<FileRow> mergeChildren(const QList<FileRow> &old, const QList<RawEntry> &entries, EntryID root);
    QList<FileRow> mergeChildrenDeep(const QList<FileRow> &old, const QList<RawEntry> &entries, EntryID root);


    QList<FileRow> mergeLevel(const QList<FileRow> &old, const QList<RawEntry> &entries, EntryID root, bool deep);
    // The components are views that own no text, so the path they were cut from must outlive the
    // call.
    static bool descend(QList<FileRow> &rows, QList<QStringView> components, const ChildEdit &edit);
    // Index 0 is a valid answer, so test the optional itself and not the number inside it.
    std::optional<qsizetype> rootIndex(const QString &canonicalPath) const;
    std::optional<Root> makeRoot(const QUrl &url);
    QList<FileRow> rowsFrom(const QList<RawEntry> &entries, EntryID root);
    void replaceRows(Root &root, const QList<RawEntry> &entries);
    void beginWatching(const QString &rootPath);
    void deliverListing(const QString &folderPath, const QList<RawEntry> &entries, bool deep);
    void finishReload();

    void walkAll(EntryID id, const std::function<void(FileRow &)> &change);
    bool patchDirectory(const QString &folderPath);
    void deleteInMemory(const QList<std::pair<QString, bool>> &paths);
    void reportMove(const QString &oldPath, const QString &newPath, bool isDir);
    void reportDelete(const QString &path, bool isDir);

    FileTree *q;
    QList<Root> m_roots;
    EntryRegistry m_registry;
    FileWatcher *m_watcher = nullptr;
    // A Watch carries the token that FileWatcher::stopWatching needs to remove the handler, so an
    // entry dropped without that call leaves its handler registered.
    QHash<QString, FileWatcher::Watch> m_watches;
    QPointer<FileScanner> m_scanner;
    FileIndex *m_index = nullptr;
    EmitHandler m_onEmit;
    bool m_reloadScheduled = false;

    // Listings this tree asked for that have not come back yet: the reload waits on them.
    int m_listingsInFlight = 0;
    std::chrono::milliseconds m_reloadMaxWait{50};
    std::chrono::milliseconds m_reloadPoll{2};
    QTimer m_reloadTimer;
    // Invalid until started; elapsed() means nothing before then.
    QElapsedTimer m_reloadClock;
};

} // namespace Zorvel
