/*
 * Decides whether a drag may land on a target in the file tree and carries out the drop.
 * validateDrop and performDrop both derive the folder from destinationDir and the operation from
 * plan, so the answer shown during the drag and the action on release follow the same rules.
 * Copies go to the copy plugin; moves go through moveSources, which records the expanded folders,
 * moves the files, and then brings selection and expansion in line with the new rows. Name clashes
 * are kept as a DropConflict and announced by a signal.
 */
#include "ZorvelWorkspaceViews/Plugins/FileMoveDropHandler.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include <QMimeData>

#include "ZorvelFiles/PathUtils.h"

namespace Zorvel {

// A single clash is named; for two or more only the number and the folder are given.
QString DropConflict::message() const
{
    if (names.size() == 1)
        return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "A file named \u201c%1\u201d already exists in \u201c%2\u201d.")).arg(names.first(), destName);
    return WorkspaceTexts::counted(QT_TRANSLATE_N_NOOP("ZorvelWorkspace", "%n items already exist in \u201c%1\u201d."), int(names.size())).arg(destName);
}

FileMoveDropHandler::FileMoveDropHandler(FileTree *fileTree, std::weak_ptr<FileCopyPlugin> copyPlugin,
                                         std::weak_ptr<FileTreePlugin> fileTreePlugin)
    : m_fileTree(fileTree)
    , m_copyPlugin(std::move(copyPlugin))
    , m_fileTreePlugin(std::move(fileTreePlugin))
{
}

// The value is stored before the signal goes out, so listeners already find the new one, and
// setting an equal value emits nothing.
void FileMoveDropHandler::setConflict(const std::optional<DropConflict> &conflict)
{
    if (m_conflict == conflict)
        return;
    m_conflict = conflict;
    emit conflictChanged();
}

// Finds the folder a drop would go into. A directory row stands for itself, a root section for its
// path, and the area outside both for the first root; nullopt means the target takes no files.
std::optional<QString> FileMoveDropHandler::destinationDir(const DropTarget<FileRow> &target) const
{
    if (!m_fileTree)
        return std::nullopt;
    if (const FileRow *row = target.asItem())
        return row->isDirectory ? m_fileTree->path(row->id.entryID) : std::nullopt;
    if (const QVariant *section = target.asSection()) {
        // Only an absolute path counts as a root here: "/work/app" is accepted, while a section id
        // such as "recent" is not.
        if (section->metaType() == QMetaType::fromType<QString>() && section->toString().startsWith(u'/'))
            return section->toString();
        return std::nullopt;
    }
    if (m_fileTree->roots().isEmpty())
        return std::nullopt;
    return m_fileTree->roots().first().path();
}

QList<QUrl> FileMoveDropHandler::externalFiles(const QMimeData *data)
{
    // Only local files: any other address could name anything once turned into a path.
    QList<QUrl> files;
    if (data) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile())
                files.append(url);
        }
    }
    return files;
}

// Takes the first allowed operation in the order move, generic, copy. A drag allowing move and
// copy therefore moves, one allowing only copy copies, and generic is carried out as a move.
std::optional<FileMoveDropHandler::Plan> FileMoveDropHandler::plan(const TreeDropInfo<FileRow> &info)
{
    const DragOperations allowed = info.allowedOperations;
    std::optional<DragOperations> answer;
    for (const DragOperations operation : {DragOperation::move, DragOperation::generic, DragOperation::copy}) {
        if (allowed & operation) {
            answer = operation;
            break;
        }
    }
    if (!answer)
        return std::nullopt;
    // Files from another application move too when its drag allows moving (a copy
    // is what the user asks for by holding the copy key, which narrows the drag).
    return Plan{*answer, *answer == DragOperation::copy};
}

// Passing leaves the drop undecided by this handler, for want of a folder, operation or usable
// file; denying refuses dragged rows that must not go there. One unsuitable row denies the whole
// drag.
DropVerdict FileMoveDropHandler::validateDrop(const TreeDropInfo<FileRow> &info)
{
    const std::optional<QString> destination = destinationDir(info.target);
    if (!m_fileTree || !destination)
        return DropVerdict::pass();
    const std::optional<Plan> how = plan(info);
    if (!how)
        return DropVerdict::pass();
    const QList<FileRowID> *dragged = info.payload.localIDs();
    if (!dragged)
        return externalFiles(info.payload.externalData()).isEmpty() ? DropVerdict::pass() : DropVerdict::accept(how->answer);
    for (const FileRowID &row : *dragged) {
        const std::optional<QString> path = m_fileTree->path(row.entryID);
        if (!path)
            return DropVerdict::deny();
        // Moving /w/a.txt into /w would change nothing and is refused, whereas copying it there
        // passes this check. Rows under a sentinel root are exempt, so they may be moved even to
        // the folder they are in.
        if (!how->copies && PathUtils::parentPath(*path) == *destination && !m_fileTree->isSentinel(row.root))
            return DropVerdict::deny();
        // Holds for copies as well: /w/src can go neither onto itself nor into /w/src/lib, since a
        // folder cannot contain itself.
        if (PathUtils::isAtOrBelow(*destination, *path))
            return DropVerdict::deny();
    }
    return DropVerdict::accept(how->answer);
}

// Works out folder and plan afresh from the drop information, keeping no state from validateDrop.
bool FileMoveDropHandler::performDrop(const TreeDropInfo<FileRow> &info)
{
    const std::optional<QString> destination = destinationDir(info.target);
    if (!m_fileTree || !destination)
        return false;
    QList<QUrl> sources;
    QList<FileRowID> dragged;
    const bool external = !info.payload.localIDs();
    if (external) {
        sources = externalFiles(info.payload.externalData());
    } else {
        dragged = *info.payload.localIDs();
        for (const FileRowID &row : std::as_const(dragged)) {
            // A row whose entry has lost its path since the drag began is left out, and the others
            // still go ahead.
            if (const std::optional<QString> path = m_fileTree->path(row.entryID))
                sources.append(QUrl::fromLocalFile(*path));
        }
    }
    const std::optional<Plan> how = plan(info);
    if (sources.isEmpty() || !how)
        return false;
    if (how->copies) {
        auto copy = m_copyPlugin.lock();
        return copy && copy->copy(sources, *destination);
    }
    return moveSources(sources, *destination, dragged, external);
}

// The order matters: what is expanded is collected while the old paths still hold, then the files
// move, and only then are rows, selection and expansion updated.
bool FileMoveDropHandler::moveSources(const QList<QUrl> &sources, const QString &destination,
                                      const QList<FileRowID> &dragged, bool external)
{
    // Without a context the files still move; only the selection and expansion steps are skipped.
    auto context = this->context.lock();
    QStringList sourcePaths;
    for (const QUrl &source : sources) {
        const QString path = PathUtils::canonicalPath(source.toLocalFile());
        // Goes through the entry id to get the path as the tree has it, so it compares properly
        // with the paths of expanded rows below. Sources unknown to the tree have no expanded rows
        // to carry.
        if (const std::optional<EntryID> id = m_fileTree->existingID(path))
            sourcePaths.append(*m_fileTree->path(*id));
    }
    // Expanded folders inside what moves, to be reopened at their new place.
    QList<EntryID> expandedToCarry;
    if (context) {
        for (const FileRowID &row : context->state().expanded()) {
            const std::optional<QString> path = m_fileTree->path(row.entryID);
            if (path && std::any_of(sourcePaths.cbegin(), sourcePaths.cend(),
                                    [&](const QString &source) { return PathUtils::isAtOrBelow(*path, source); }))
                expandedToCarry.append(row.entryID);
        }
    }

    const QList<FileTree::MoveResult> outcomes = m_fileTree->move(sources, destination);
    QList<FileRowID> moved;
    QStringList conflicts;
    for (const FileTree::MoveResult &result : outcomes) {
        std::optional<EntryID> id;
        switch (result.outcome.kind()) {
        case FileTree::MoveOutcome::Kind::moved:
            id = result.outcome.entry();
            break;
        // An item already in the destination counts as arrived: it gets a row in the result like a
        // moved one.
        case FileTree::MoveOutcome::Kind::sameParent:
            id = m_fileTree->existingID(PathUtils::pathOf(result.source));
            break;
        case FileTree::MoveOutcome::Kind::conflict:
            conflicts.append(PathUtils::lastPathComponent(PathUtils::pathOf(result.source)).toString());
            break;
        default:
            break;
        }
        const std::optional<QString> path = id ? m_fileTree->path(*id) : std::nullopt;
        // A row id pairs the entry with its root, and a move can lead under another root, so the
        // root is looked up from the new path.
        const std::optional<EntryID> root = path ? m_fileTree->mostSpecificRootID(*path) : std::nullopt;
        if (root)
            moved.append(FileRowID{*id, *root});
    }
    // Called even if nothing moved; for files from outside, the list of dragged rows is empty.
    if (onRowsMoved)
        onRowsMoved(dragged, moved);
    if (!conflicts.isEmpty())
        setConflict(DropConflict{conflicts, PathUtils::lastPathComponent(destination).toString()});

    if (context) {
        auto &state = context->state();
        if (external && !moved.isEmpty()) {
            context->select(QSet<FileRowID>(moved.cbegin(), moved.cend()));
            context->reveal(moved.first());
            auto tree = m_fileTreePlugin.lock();
            if (tree && tree->onFileCreated) {
                QList<QUrl> urls;
                for (const FileRowID &row : std::as_const(moved)) {
                    if (const std::optional<QString> path = m_fileTree->path(row.entryID))
                        urls.append(QUrl::fromLocalFile(*path));
                }
                tree->onFileCreated(urls);
            }
        } else if (!external) {
            QHash<EntryID, FileRowID> newRows;
            for (const FileRowID &row : std::as_const(moved)) {
                // The first row wins if an entry comes up twice.
                if (!newRows.contains(row.entryID))
                    newRows.insert(row.entryID, row);
            }
            QSet<FileRowID> selection = state.selection();
            bool changed = false;
            for (const FileRowID &row : dragged) {
                // Swaps old row ids for new ones only where the row was selected, so dragging an
                // unselected row leaves the selection as it was.
                if (selection.contains(row) && newRows.contains(row.entryID)) {
                    selection.remove(row);
                    selection.insert(newRows.value(row.entryID));
                    changed = true;
                }
            }
            if (changed)
                state.setSelection(selection);
        }
        QSet<FileRowID> reopened;
        // Entry ids collected before the move now yield the new paths: with /w/a/sub open and a
        // moved to /w/b, sub is reopened under /w/b/a. Uniting keeps the other expanded rows.
        for (const EntryID &entry : std::as_const(expandedToCarry)) {
            const std::optional<QString> path = m_fileTree->path(entry);
            if (const std::optional<EntryID> root = path ? m_fileTree->mostSpecificRootID(*path) : std::nullopt)
                reopened.insert(FileRowID{entry, *root});
        }
        if (!reopened.isEmpty())
            state.mutateExpanded([&](QSet<FileRowID> &expanded) { expanded.unite(reopened); });
    }
    // One arrived item is enough for success; if every source met a conflict, the drop reports
    // failure.
    return !moved.isEmpty();
}

} // namespace Zorvel
