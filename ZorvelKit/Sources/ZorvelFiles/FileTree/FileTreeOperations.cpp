// The sidebar's file operations: rename, move, copy, delete and create. Each
// works on disk first, then updates rows and registry, emits once, and reports
// moves and deletions to the file index.
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "ZorvelFiles/FileTree/DiskOperations.h"
#include "ZorvelFiles/PathUtils.h"

#include <QThreadPool>

namespace Zorvel {

using PathUtils::parentPath;
using PathUtils::pathOf;

namespace {

QString lastComponent(const QString &path)
{
    return PathUtils::lastPathComponent(path).toString();
}

// What the user is told of the items an operation could not change: their names, and
// the reason the first was refused.
class Refusals {
public:
    Refusals(FileRefusal::Operation operation, const QString &folder = {})
    {
        m_refusal.operation = operation;
        m_refusal.folder = folder.isEmpty() ? QString() : lastComponent(folder);
    }
    // Only the first item's reason and error are kept; later items add just their names.
    void add(const QString &path, const DiskOperations::Result &result)
    {
        if (m_refusal.names.isEmpty()) {
            m_refusal.reason = result.reason();
            m_refusal.error = result.error();
        }
        m_refusal.names.append(lastComponent(path));
    }
    // Announces them through the tree, when there are any.
    void tell(FileTree &tree) const
    {
        if (!m_refusal.names.isEmpty())
            emit tree.refused(m_refusal);
    }

private:
    FileRefusal m_refusal;
};

} // namespace

// Disk, registry, rows, snapshot and index follow in that order, so a refused move leaves the tree
// as it was. False comes back for an unknown ID, a name that is not a single component, an
// unchanged name or a refusal, and only the last is announced.
bool FileTree::rename(EntryID id, const QString &newName)
{
    const std::optional<QString> oldPath = d->m_registry.path(id);
    // A new name is one path component: "a/b" or ".." would move the item elsewhere.
    if (!oldPath || !PathUtils::isSinglePathComponent(newName))
        return false;
    if (lastComponent(*oldPath) == newName)
        return false;
    const QString parent = parentPath(*oldPath);
    const QString newPath = PathUtils::joinedPath(parent, newName);
    // Read before the move, since the old path is gone afterwards and the index report needs the
    // answer.
    const bool isDir = DiskOperations::isFolder(*oldPath);
    if (const DiskOperations::Result moved = DiskOperations::moveItem(*oldPath, newPath); !moved) {
        FileRefusal refusal{FileRefusal::Operation::rename, {lastComponent(*oldPath)}, newName, lastComponent(parent),
                            moved.reason(), moved.error()};
        emit refused(refusal);
        return false;
    }

    // The entry keeps its ID under the new path, which is why the rows below are still found by
    // the same ID.
    d->m_registry.move(*oldPath, newPath, true);
    d->forEachRootContaining(parent, [&](qsizetype index) {
        d->withChildren(parent, index, [&](QList<FileRow> &rows) {
            for (FileRow &row : rows) {
                if (row.id.entryID == id) {
                    row.name = newName;
                    // The sort replaces the list being looped over, so the return has to follow at
                    // once.
                    d->baseSort(rows);
                    return;
                }
            }
        });
    });
    emitSnapshot(ApplyMode::animated);
    d->reportMove(*oldPath, newPath, isDir);
    return true;
}

// There is one result per source that ancestorsOnly keeps, in path order; a source inside another
// source moves with it and gets no result of its own. Every disk move is done first, then registry
// and rows are changed together, so one snapshot covers the batch.
QList<FileTree::MoveResult> FileTree::move(const QList<QUrl> &sources, const QString &destinationFolder)
{
    struct PendingMove {
        EntryID entry;
        QString srcParent;
        QString oldPath;
        QString newPath;
        bool isDir;
    };
    struct IndexReport {
        QString oldPath;
        QString newPath;
        bool isDir;
    };

    const QString &dest = destinationFolder;
    QList<MoveResult> results;
    QList<PendingMove> pending;
    QList<IndexReport> reports;
    QSet<QString> foldersToPatch;
    Refusals refusals(FileRefusal::Operation::move, dest);

    for (const QUrl &source : d->ancestorsOnly(sources)) {
        const QString path = pathOf(source);
        const QString parent = parentPath(path);
        if (parent == dest) {
            results.append({source, MoveOutcome::sameParent()});
            continue;
        }
        // Moving "/R/a" to "/R/a" or "/R/a/b" would put a folder inside itself.
        if (PathUtils::isAtOrBelow(dest, path)) {
            results.append({source, MoveOutcome::selfDescendant()});
            continue;
        }
        const QString target = PathUtils::joinedPath(dest, lastComponent(path));
        // Checked on each pass, so of "/R/a/x.md" and "/R/b/x.md" moved to "/R/c" the first
        // succeeds and the second is a conflict.
        if (DiskOperations::exists(target)) {
            results.append({source, MoveOutcome::conflict()});
            continue;
        }
        // Decided on disk before the move: rows of unloaded folders cannot tell.
        const bool isDir = DiskOperations::isFolder(path);
        if (const DiskOperations::Result moved = DiskOperations::moveItem(path, target); !moved) {
            refusals.add(path, moved);
            results.append({source, MoveOutcome::failed()});
            continue;
        }
        // The registry still holds the old path here, so a known entry can be carried over with
        // its ID and row. An unregistered one has no row to carry: its new place is given an ID
        // and the destination is listed again.
        if (const std::optional<EntryID> known = d->m_registry.existingID(path)) {
            pending.append({*known, parent, path, target, isDir});
            results.append({source, MoveOutcome::moved(target, *known)});
        } else {
            foldersToPatch.insert(dest);
            reports.append({path, target, isDir});
            results.append({source, MoveOutcome::moved(target, d->m_registry.id(PathUtils::canonicalPath(target)))});
        }
    }

    if (!pending.isEmpty()) {
        QSet<EntryID> movedIDs;
        QSet<QString> sourceParents;
        for (const PendingMove &move : std::as_const(pending)) {
            movedIDs.insert(move.entry);
            sourceParents.insert(move.srcParent);
        }
        // Rows are copied out before anything is removed, which keeps their icons and loaded
        // subtrees. Nested roots may show the same entry, and one copy is enough.
        QHash<EntryID, FileRow> extracted;
        for (const QString &parent : std::as_const(sourceParents)) {
            d->forEachRootContaining(parent, [&](qsizetype index) {
                d->withChildren(parent, index, [&](QList<FileRow> &rows) {
                    for (const FileRow &row : std::as_const(rows)) {
                        if (movedIDs.contains(row.id.entryID) && !extracted.contains(row.id.entryID))
                            extracted.insert(row.id.entryID, row);
                    }
                });
            });
        }
        for (const PendingMove &move : std::as_const(pending)) {
            d->m_registry.move(move.oldPath, move.newPath, move.isDir);
            reports.append({move.oldPath, move.newPath, move.isDir});
        }
        // The old parents can still be looked up by path: ancestorsOnly left no source inside
        // another, so no parent has itself moved.
        for (const QString &parent : std::as_const(sourceParents)) {
            d->forEachRootContaining(parent, [&](qsizetype index) {
                d->withChildren(parent, index, [&](QList<FileRow> &rows) {
                    rows.removeIf([&](const FileRow &row) { return movedIDs.contains(row.id.entryID); });
                });
            });
        }
        QList<FileRow> inserted;
        for (const PendingMove &move : std::as_const(pending)) {
            if (const auto row = extracted.constFind(move.entry); row != extracted.cend()) {
                inserted.append(*row);
            } else {
                // No row was found, as when the source folder was never loaded, so both folders
                // are read from disk instead.
                foldersToPatch.insert(move.srcParent);
                foldersToPatch.insert(dest);
            }
        }
        if (!inserted.isEmpty()) {
            d->forEachRootContaining(dest, [&](qsizetype index) {
                const EntryID root = d->m_roots[index].rootID;
                d->withChildren(dest, index, [&](QList<FileRow> &rows) {
                    // A row's ID pairs the entry with its root, so each receiving root needs the
                    // copy made over to its own.
                    for (const FileRow &row : std::as_const(inserted))
                        rows.append(d->reRooted(row, root));
                    d->baseSort(rows);
                });
            });
        }
    }

    // Listing comes after the registry moves, so moved entries are matched by their old IDs;
    // merging by ID also keeps a row inserted above from appearing twice.
    for (const QString &folder : std::as_const(foldersToPatch))
        d->patchDirectory(folder);
    const bool anyMoved = std::any_of(results.cbegin(), results.cend(),
                                      [](const MoveResult &result) { return result.outcome.isMoved(); });
    if (anyMoved)
        emitSnapshot(ApplyMode::animated);
    for (const IndexReport &report : std::as_const(reports))
        d->reportMove(report.oldPath, report.newPath, report.isDir);
    refusals.tell(*this);
    return results;
}

// Lists the folder on the calling thread and merges it into the roots that have it loaded, without
// a snapshot; the caller emits. True means at least one root took the listing.
bool FileTreePrivate::patchDirectory(const QString &folderPath)
{
    const QSet<QString> known = currentChildDirPaths(folderPath);
    const QList<RawEntry> entries =
        FileScanner::list(folderPath, known, m_scanner ? m_scanner->filter() : std::nullopt);
    bool merged = false;
    forEachRootContaining(folderPath, [&](qsizetype index) {
        const EntryID root = m_roots[index].rootID;
        // The |= runs the merge for each root, whereas a short-circuiting || would stop at the
        // first success.
        merged |= withChildren(folderPath, index, [&](QList<FileRow> &rows) {
            rows = mergeChildren(rows, entries, root);
        });
    });
    return merged;
}

QList<EntryID> FileTree::copy(const QList<QUrl> &sources, const QString &destinationFolder)
{
    QStringList copies;
    Refusals refusals(FileRefusal::Operation::copy, destinationFolder);
    for (const QUrl &source : d->ancestorsOnly(sources)) {
        const QString path = pathOf(source);
        // A folder cannot be copied into itself or below; such a source is passed over with no
        // refusal.
        if (PathUtils::isAtOrBelow(destinationFolder, path))
            continue;
        const QString target = PathUtils::uniqueCopyDestination(lastComponent(path), destinationFolder).toLocalFile();
        if (const DiskOperations::Result copied = DiskOperations::copyItem(path, target))
            copies.append(target);
        else
            refusals.add(path, copied);
    }
    refusals.tell(*this);
    // With nothing copied the rows are unchanged, so no listing or snapshot follows.
    if (copies.isEmpty())
        return {};
    d->patchDirectory(destinationFolder);
    emitSnapshot(ApplyMode::animated);
    QList<EntryID> ids;
    for (const QString &copyPath : std::as_const(copies))
        ids.append(d->m_registry.id(PathUtils::canonicalPath(copyPath)));
    return ids;
}

void FileTree::deleteItems(const QList<EntryID> &ids, bool trash)
{
    // Each path with whether it is a folder, looked up on disk before anything goes.
    QList<std::pair<QString, bool>> items;
    for (const EntryID id : ids) {
        if (const std::optional<QString> path = d->m_registry.path(id))
            items.append({*path, DiskOperations::isFolder(*path)});
    }
    if (items.isEmpty())
        return;

    if (!trash) {
        QList<std::pair<QString, bool>> gone;
        Refusals refusals(FileRefusal::Operation::remove);
        for (const auto &item : std::as_const(items)) {
            const DiskOperations::Result removed = DiskOperations::removeItem(item.first);
            // The disk decides, not the result: an item already gone counts as deleted, while one
            // still there keeps its row and is reported.
            if (!DiskOperations::exists(item.first))
                gone.append(item);
            else
                refusals.add(item.first, removed);
        }
        d->deleteInMemory(gone);
        refusals.tell(*this);
        return;
    }

    // The Trash may sit on another file system; moving there can take a while.
    QPointer<FileTree> weakSelf(this);
    // The worker uses only the copied paths and its own lists; rows and registry are left to the
    // queued call.
    QThreadPool::globalInstance()->start([weakSelf, items] {
        QList<std::pair<QString, bool>> trashed;
        Refusals refusals(FileRefusal::Operation::trash);
        for (const auto &item : items) {
            if (const DiskOperations::Result moved = DiskOperations::moveToTrash(item.first))
                trashed.append(item);
            else
                refusals.add(item.first, moved);
        }
        // Runs on the application object's thread, through its event loop. The tree may have been
        // destroyed meanwhile, so the pointer is tested there and not in the worker.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [weakSelf, trashed, refusals] {
            if (!weakSelf)
                return;
            weakSelf->d->deleteInMemory(trashed);
            refusals.tell(*weakSelf);
        }, Qt::QueuedConnection);
    });
}

void FileTreePrivate::deleteInMemory(const QList<std::pair<QString, bool>> &paths)
{
    QSet<EntryID> removedIDs;
    QSet<QString> parents;
    QList<std::pair<QString, bool>> known;
    for (const auto &item : paths) {
        // Paths without an ID have no row and are not reported to the index; if none is known, no
        // snapshot is emitted either.
        if (const std::optional<EntryID> id = m_registry.existingID(item.first)) {
            removedIDs.insert(*id);
            parents.insert(parentPath(item.first));
            known.append(item);
        }
    }
    if (known.isEmpty())
        return;

    for (const QString &parent : std::as_const(parents)) {
        forEachRootContaining(parent, [&](qsizetype index) {
            withChildren(parent, index, [&](QList<FileRow> &rows) {
                rows.removeIf([&](const FileRow &row) { return removedIDs.contains(row.id.entryID); });
            });
        });
    }
    QStringList allPaths;
    QStringList folders;
    for (const auto &[path, isDir] : std::as_const(paths))
        allPaths.append(path);
    // The folder flag was read before the deletion, because the disk can no longer tell.
    for (const auto &[path, isDir] : std::as_const(known)) {
        if (isDir)
            folders.append(path);
    }
    m_registry.remove(allPaths, false);
    m_registry.remove(folders, true);
    q->emitSnapshot(ApplyMode::animated);
    for (const auto &[path, isDir] : std::as_const(known))
        reportDelete(path, isDir);
}

std::optional<FileTree::CreatedEntry> FileTree::createUntitled(const QString &folderPath, bool directory)
{
    const QString extension = directory ? QString() : QStringLiteral(".md");
    QString name = QStringLiteral("untitled") + extension;
    // Tries untitled.md, untitled-2.md, untitled-3.md and so on; folders go without the extension.
    for (int n = 2; DiskOperations::exists(PathUtils::joinedPath(folderPath, name)); ++n)
        name = QStringLiteral("untitled-%1%2").arg(n).arg(extension);
    const QString path = PathUtils::joinedPath(folderPath, name);
    // The name could be taken between the check above and this call, so creation is exclusive and
    // a failure is announced, not retried under the next name.
    const DiskOperations::Result created = directory ? DiskOperations::createFolderExclusively(path)
                                                     : DiskOperations::createFileExclusively(path);
    if (!created) {
        emit refused(FileRefusal{directory ? FileRefusal::Operation::createFolder : FileRefusal::Operation::createFile,
                                 {}, {}, lastComponent(folderPath), created.reason(), created.error()});
        return std::nullopt;
    }

    // One ID serves all roots that show the folder; their rows differ only in the root half of the
    // row ID.
    const EntryID id = d->m_registry.id(path);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    d->forEachRootContaining(folderPath, [&](qsizetype index) {
        const EntryID root = d->m_roots[index].rootID;
        d->withChildren(folderPath, index, [&](QList<FileRow> &rows) {
            FileRow row;
            row.id = FileRowID{id, root};
            row.name = name;
            row.isDirectory = directory;
            row.modified = now;
            // An empty list marks the folder as loaded; left unset, descend would refuse to enter
            // it and later rows could not be added.
            if (directory)
                row.children = QList<FileRow>{};
            rows.append(row);
            d->baseSort(rows);
        });
    });
    emitSnapshot(ApplyMode::immediate);
    const std::optional<EntryID> root = mostSpecificRootID(path);
    // The caller gets one row, that of the most specific root holding the path. Without such a
    // root there is no row to name and nothing is returned, though the item is on disk.
    if (!root)
        return std::nullopt;
    return CreatedEntry{id, name, path, FileRowID{id, *root}};
}

} // namespace Zorvel
