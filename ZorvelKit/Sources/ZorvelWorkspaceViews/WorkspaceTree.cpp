/*
 * Assembles a workspace's file tree, its context and plugins, and stores which rows are expanded.
 * Stored keys become rows through rowFromKey() at construction; later an expansion change starts a
 * timer, whose timeout turns the rows back into keys and writes the differences. Lookups by URL go
 * through a canonical path and its root to the row on show, which for a pinned file lies in the
 * Pinned section. The plugins hold the file tree by plain pointer, so it is built before them and
 * must outlive the context. After teardown() nothing more is saved.
 */
#include "ZorvelWorkspaceViews/WorkspaceTree.h"

#include "ZorvelWorkspaceViews/Plugins/EmptyAreaDropHandler.h"
#include "ZorvelWorkspaceViews/Plugins/FileCopyPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileCreatePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileDragSource.h"
#include "ZorvelWorkspaceViews/Plugins/FileMenuPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileNamePlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FilePinPlugin.h"
#include "ZorvelWorkspaceViews/Plugins/FileIconPlugin.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include "ZorvelFiles/PathUtils.h"
#include "ZorvelKit/Plugins/DragDropPlugin.h"
#include "ZorvelKitCore/UUIDText.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include <QFileInfo>

namespace Zorvel {

namespace {

// Joins the two halves of a stored row key, root first and entry second.
const QString keySeparator = QStringLiteral("::");

QSet<QString> toSet(const QStringList &keys) { return QSet<QString>(keys.cbegin(), keys.cend()); }

} // namespace

WorkspaceTree::WorkspaceTree(const QUuid &id, const QList<RootRef> &roots, FileWatcher &fileWatcher,
                             FileIndex *fileIndex, std::shared_ptr<DatabaseWriter> database,
                             BookmarkStore *bookmarks, QObject *parent)
    : QObject(parent)
    , m_id(id)
    , m_fileWatcher(fileWatcher)
    , m_database(std::move(database))
    , m_bookmarks(bookmarks ? *bookmarks : BookmarkStore::shared())
    , m_lastRoots(roots)
{
    QList<QUrl> rootURLs;
    for (const RootRef &root : roots)
        rootURLs.append(resolvedURL(root));
    // Built before the stored rows are restored, because rowFromKey() asks it for ids.
    m_fileTree = std::make_unique<FileTree>(rootURLs, &m_fileWatcher, nullptr, fileIndex);

    // The stored rows are assigned before the state is observed, so restoring them saves nothing.
    // The selection is not restored: the table keeps one set for all the windows of a
    // workspace, and each window selects the file it shows itself (reveal()).
    auto state = std::make_shared<TreeState<FileRowID>>();
    QHash<QString, QStringList> stored;
    try {
        stored = m_database->read([&](DatabaseConnection &db) { return loadTreeState(db, m_id); });
    } catch (const std::exception &) {
        // An unreadable database is no obstacle: the tree starts with nothing expanded.
        stored.clear();
    }
    const auto restore = [&](const QString &kind) {
        QSet<FileRowID> rows;
        for (const QString &key : stored.value(kind)) {
            if (const std::optional<FileRowID> row = rowFromKey(key))
                rows.insert(*row);
        }
        return rows;
    };
    state->setExpanded(restore(expandedKind));
    // Holds the raw stored keys, including those rowFromKey() could not parse. Such a key is never
    // among the expanded ones, so the next save deletes its row.
    m_persistedExpanded = toSet(stored.value(expandedKind));
    m_storedSelection = toSet(stored.value(selectionKind));
    m_context = std::make_shared<FileTreeContext>(state);

    FileTree *tree = m_fileTree.get();
    // Created first because the create, copy and move objects below take it, yet installed last.
    m_fileTreePlugin = std::make_shared<FileTreePlugin>(tree);
    m_rename = std::make_shared<RenamePlugin<FileRow>>();
    m_namePlugin = std::make_shared<FileNamePlugin>();
    m_createPlugin = std::make_shared<FileCreatePlugin>(tree, m_fileTreePlugin, m_rename, m_namePlugin);
    m_copyPlugin = std::make_shared<FileCopyPlugin>(tree, m_fileTreePlugin);
    m_sort = std::make_shared<FileSortPlugin>();
    // Matches any part of the name regardless of case: "read" finds "README.md".
    m_filter = std::make_shared<FilterTransform<FileRow>>([](const FileRow &row, const QString &query) {
        return row.name.contains(query, Qt::CaseInsensitive);
    });
    m_context->install(m_rename);
    m_context->install(m_sort);
    m_context->install(m_filter);

    // The two lambdas translate between entry ids and paths. They capture the plain tree pointer
    // and so rely on the file tree outliving the store.
    auto pinStore = std::make_shared<PinStore>(
        m_id, m_database, &m_bookmarks, [tree](const EntryID &entry) { return tree->path(entry); },
        [tree](const QString &path) { return tree->id(path); });
    m_pinPlugin = std::make_shared<FilePinPlugin>(pinStore, tree, tree->sentinelID(FilePinPlugin::sectionKey),
                                                  [tree](const QString &path) { return tree->mostSpecificRootID(path); });
    m_context->install(m_pinPlugin);
    QStringList rootPaths;
    for (const QUrl &url : std::as_const(rootURLs))
        rootPaths << PathUtils::pathOf(url);
    // The weak pointer lets the callback redraw a living context without keeping a released one
    // alive.
    pinStore->findMovedPins(rootPaths, [context = std::weak_ptr(m_context)] {
        if (const auto shown = context.lock())
            shown->invalidate(false);
    });

    m_iconPlugin = std::make_shared<FileIconPlugin>(tree);
    m_context->install(m_iconPlugin);
    m_context->install(m_namePlugin);
    m_context->install(m_createPlugin);
    m_context->install(m_copyPlugin);

    m_fileMenu = std::make_shared<FileMenuPlugin>(tree, m_createPlugin, m_copyPlugin, m_rename, m_namePlugin);
    m_context->install(m_fileMenu);

    m_moveHandler = std::make_shared<FileMoveDropHandler>(tree, m_copyPlugin, m_fileTreePlugin);
    m_moveHandler->context = m_context;
    // Held weakly, so the move handler does not extend the pin plugin's life.
    m_moveHandler->onRowsMoved = [pins = std::weak_ptr(m_pinPlugin)](const QList<FileRowID> &dragged,
                                                                    const QList<FileRowID> &moved) {
        if (auto plugin = pins.lock())
            plugin->unpinRowsDraggedOut(dragged, moved);
    };
    m_context->install(std::make_shared<DragDropPlugin<FileRow>>(
        std::make_shared<FileDragSource>(tree), QList<std::shared_ptr<DropHandler<FileRow>>>{m_moveHandler}));

    m_emptyAreaDropHandler = std::make_shared<EmptyAreaDropHandler>(tree);
    m_context->addDropHandler(m_emptyAreaDropHandler, 50);

    m_context->install(m_fileTreePlugin);
    // Requested after the last plugin is installed, so the context is complete before the scan
    // starts.
    m_fileTree->rescanInBackground();

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &WorkspaceTree::saveCurrentState);
    watchState();
}

WorkspaceTree::~WorkspaceTree()
{
    // The plugins keep the file tree by plain pointer: let the context go first.
    m_context.reset();
}

QUrl WorkspaceTree::resolvedURL(const RootRef &root) const
{
    // A bookmark that resolves wins over the stored URL, which serves when there is no bookmark or
    // it does not resolve.
    if (root.bookmarkID) {
        if (const std::optional<QUrl> resolved = m_bookmarks.resolvedURL(*root.bookmarkID))
            return *resolved;
    }
    return root.url;
}

// --- Stored state ---------------------------------------------------------------

QHash<QString, QStringList> WorkspaceTree::loadTreeState(DatabaseConnection &db, const QUuid &space)
{
    QHash<QString, QStringList> byKind;
    for (const TreeStateRecord &record : TreeStateRecord::fetchForSpace(db, UUIDText::format(space)))
        byKind[record.kind].append(record.rowKey);
    return byKind;
}

std::optional<FileRowID> WorkspaceTree::rowFromKey(const QString &key)
{
    // Splits at the first separator: "/work::/work/a::b" gives root "/work" and entry
    // "/work/a::b". A key without a separator yields no row.
    const qsizetype split = key.indexOf(keySeparator);
    if (split < 0)
        return std::nullopt;
    const QString rootKey = key.left(split);
    const QString entryPath = key.mid(split + keySeparator.size());
    // A root part that is not a path is a sentinel (the Pinned section's).
    const EntryID root = rootKey.startsWith(u'/') ? m_fileTree->id(rootKey) : m_fileTree->sentinelID(rootKey);
    return FileRowID{m_fileTree->id(entryPath), root};
}

// The reverse of rowFromKey(). A row whose entry or root no longer has a path is left out, so a
// key stored for it counts as removed at the next save. The order follows the set and is
// arbitrary, which does no harm because saveTreeState() compares sets.
QStringList WorkspaceTree::keys(const QSet<FileRowID> &rows) const
{
    QStringList result;
    for (const FileRowID &row : rows) {
        const std::optional<QString> entry = m_fileTree->path(row.entryID);
        const std::optional<QString> root = m_fileTree->path(row.root);
        if (entry && root)
            result.append(*root + keySeparator + *entry);
    }
    return result;
}

void WorkspaceTree::watchState()
{
    // One save per burst: changes while the timer runs are covered by its save.
    TreeStateNotifier *notifier = m_context->state().notifier();
    const auto changed = [this] {
        // A running timer is not restarted, so steady changes cannot put off the save: changes at
        // 0 and 300 ms share the save at 500 ms, and one at 600 ms starts a new wait.
        if (!m_tornDown && !m_saveTimer.isActive())
            m_saveTimer.start();
    };
    connect(notifier, &TreeStateNotifier::expandedChanged, this, changed);
}

void WorkspaceTree::saveCurrentState()
{
    if (m_tornDown)
        return;
    saveTreeState(keys(m_context->state().expanded()));
    emit stateSaved();
}

void WorkspaceTree::saveTreeState(const QStringList &expandedKeys)
{
    // Only differences are written: with a and b persisted and b and c expanded, c is inserted, a
    // is deleted and b is left alone.
    const QSet<QString> expanded = toSet(expandedKeys);
    struct Change {
        QString kind;
        QSet<QString> added;
        QSet<QString> removed;
    };
    // A selection stored by an earlier version goes with the first save.
    const QList<Change> changes{
        {expandedKind, expanded - m_persistedExpanded, m_persistedExpanded - expanded},
        {selectionKind, {}, m_storedSelection},
    };
    // Without differences the database is not touched.
    if (std::all_of(changes.cbegin(), changes.cend(),
                    [](const Change &change) { return change.added.isEmpty() && change.removed.isEmpty(); }))
        return;
    const QString space = UUIDText::format(m_id);
    try {
        m_database->write([&](DatabaseConnection &db) {
            for (const Change &change : changes) {
                for (const QString &key : change.removed) {
                    db.execute("DELETE FROM zorvel_tree_state WHERE space_id = ? AND kind = ? AND row_key = ?",
                               space, change.kind, key);
                }
                // Another window's tree of the same workspace may have stored this key already.
                // This tree's persisted set does not know of it, so a duplicate is ignored instead
                // of failing the save.
                for (const QString &key : change.added)
                    TreeStateRecord{space, change.kind, key}.insert(db, OnConflict::ignore);
            }
        });
    } catch (const std::exception &) {
        // Dropped: the persisted sets stay, so the next save writes the same differences.
        return;
    }
    m_persistedExpanded = expanded;
    m_storedSelection.clear();
}

// --- Rows ---------------------------------------------------------------------------

std::optional<FileRowID> WorkspaceTree::rowID(const QUrl &file)
{
    // The entry's path is canonicalised like the root lookup's, so a link or a
    // "./" in the address finds the same row as the real path.
    const QString path = PathUtils::canonicalPath(file.toLocalFile());
    const std::optional<EntryID> root = m_fileTree->mostSpecificRootID(path);
    if (!root)
        return std::nullopt;
    return displayRow(FileRowID{m_fileTree->id(path), *root});
}

// A pinned file keeps its entry id and only changes root: the section's sentinel takes the place
// of the folder root. Callers that compare or select rows need this form to hit the row in the
// Pinned section.
FileRowID WorkspaceTree::displayRow(const FileRowID &row) const
{
    if (m_pinPlugin->store().pinnedSet().contains(row.entryID))
        return FileRowID{row.entryID, m_pinPlugin->sectionRoot()};
    return row;
}

bool WorkspaceTree::reveal(const QUrl &file)
{
    const std::optional<FileRowID> row = rowID(file);
    if (!row)
        return false;
    // rowID() has already mapped a pinned file, so selection and scrolling both aim at its row in
    // the Pinned section.
    m_context->state().setSelection({*row});
    m_context->reveal(*row);
    return true;
}

std::optional<QUrl> WorkspaceTree::rename(const QUrl &file, const QString &newName)
{
    const QString path = PathUtils::canonicalPath(file.toLocalFile());
    // A file outside the roots is refused before anything on disk is touched.
    if (!m_fileTree->mostSpecificRootID(path))
        return std::nullopt;
    if (!m_fileTree->rename(m_fileTree->id(path), newName))
        return std::nullopt;
    // The result is built on the folder as the caller wrote it, not on the canonical one. If /link
    // leads to /real, renaming /link/a.txt to b.txt acts on /real/a.txt and returns /link/b.txt.
    const QString folder = QFileInfo(file.toLocalFile()).path();
    return PathUtils::fileURL(PathUtils::joinedPath(folder, newName), PathUtils::isDirectoryURL(file));
}

void WorkspaceTree::createUntitled(bool directory)
{
    const std::optional<QString> folder = m_createPlugin->targetDirectory();
    // Without a target folder nothing is created.
    if (folder)
        m_createPlugin->createUntitled(*folder, directory);
}

// Compares roots by their stored URL: going from a, b to b, c removes a, adds c and leaves b with
// its scanned content. A list that differs only in order changes nothing in the file tree and is
// merely remembered.
void WorkspaceTree::handleRootsChange(const QList<RootRef> &roots)
{
    if (roots == m_lastRoots)
        return;
    QSet<QUrl> oldURLs;
    for (const RootRef &root : std::as_const(m_lastRoots))
        oldURLs.insert(root.url);
    QSet<QUrl> newURLs;
    for (const RootRef &root : roots)
        newURLs.insert(root.url);
    for (const QUrl &url : oldURLs - newURLs)
        m_fileTree->removeRoot(url);
    // Walks the list rather than the set difference, because a QSet has no fixed order and new
    // roots should be added in the order given.
    for (const RootRef &root : roots) {
        if (!oldURLs.contains(root.url))
            m_fileTree->addRootInBackground(resolvedURL(root));
    }
    m_lastRoots = roots;
}

void WorkspaceTree::teardown()
{
    // Set before the file tree is torn down, so an expansion change during that step cannot start
    // the timer again. Stopping the timer drops a pending save rather than running it.
    m_tornDown = true;
    m_saveTimer.stop();
    m_fileTree->teardown();
}

// --- Forwarding -----------------------------------------------------------------------

FileSortOrder WorkspaceTree::sortOrder() const { return m_sort->order(); }
void WorkspaceTree::setSortOrder(FileSortOrder order) { m_sort->setOrder(order); }
std::optional<DropConflict> WorkspaceTree::dropConflict() const { return m_moveHandler->conflict(); }
void WorkspaceTree::setDropConflict(const std::optional<DropConflict> &conflict) { m_moveHandler->setConflict(conflict); }
// Like the setters below, it replaces the earlier callback. The callback lives in the handler or
// plugin that uses it, and no copy is kept here.
void WorkspaceTree::setOnAddRoots(std::function<void(const QList<QUrl> &)> callback)
{
    m_emptyAreaDropHandler->onAddRoots = std::move(callback);
}
void WorkspaceTree::setOnOpenFiles(std::function<void(const QList<QUrl> &)> callback)
{
    m_emptyAreaDropHandler->onOpenFiles = std::move(callback);
}
// Returns a copy, empty when no callback has been set.
std::function<void(const QList<QUrl> &)> WorkspaceTree::onOpenFiles() const { return m_emptyAreaDropHandler->onOpenFiles; }
void WorkspaceTree::setOnFileCreated(std::function<void(const QList<QUrl> &)> callback)
{
    m_fileTreePlugin->onFileCreated = std::move(callback);
}
void WorkspaceTree::setOnFileCreatedForNaming(std::function<void(const QUrl &)> callback)
{
    m_fileTreePlugin->onFileCreatedForNaming = std::move(callback);
}
void WorkspaceTree::setNewFileTemplate(std::function<std::optional<QByteArray>(const QString &)> callback)
{
    m_createPlugin->newFileTemplate = std::move(callback);
}
// Takes a function rather than a set, so nothing here notices when its result changes; the owner
// must then call hiddenExtensionsChanged() for the rows to follow.
void WorkspaceTree::setHiddenExtensions(std::function<QSet<QString>()> callback)
{
    m_namePlugin->hiddenExtensions = std::move(callback);
}
void WorkspaceTree::hiddenExtensionsChanged()
{
    m_context->invalidate(true);
}
// Also a function rather than a value, so the setting can change without being passed in again.
void WorkspaceTree::setEditorNamingEnabled(std::function<bool()> callback)
{
    m_createPlugin->editorNamingEnabled = std::move(callback);
}

} // namespace Zorvel
