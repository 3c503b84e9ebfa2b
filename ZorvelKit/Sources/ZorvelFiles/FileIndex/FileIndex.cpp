/*
 * Keeps an in-memory tree of files and folders for each watched root and reports moves and
 * deletions found in it. When a root starts, a deep scan is turned into a tree on worker threads
 * and installed on the index's own thread; when the watcher reports a change, the affected folders
 * are listed again and compared with their stored nodes. Differences from one change are gathered,
 * paired into moves by file identity and broadcast to subscribers. Queries read the same trees,
 * partly through a flat table that is refilled when the revision has moved on, so code that alters
 * a tree must afterwards raise m_revision through touch() or install().
 */
#include "ZorvelFiles/FileIndex/FileIndex_p.h"

#include "ZorvelFiles/PathUtils.h"

#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QStringEncoder>
#include <QTimer>

namespace Zorvel {

// One change event's rescans: their findings are collected until the last
// listing has been applied, then paired and broadcast together.
struct FileIndexPrivate::ScanBatch {
    // Listings still to arrive; the one that brings this to zero starts the pairing.
    int remaining = 0;
    // Entries that vanished from one folder, which may have reappeared in another folder of the
    // same batch.
    QList<MovePairer::Item> removed;
    QList<MovePairer::Item> added;
    // Path and whether it was a folder. The change itself named these as deleted, so they skip the
    // pairing.
    QList<std::pair<QString, bool>> deletes;
};

// --- FileMeta -----------------------------------------------------------------

namespace {

// Read and written under deviceTableMutex(): trees are built on worker threads.
QList<qint64> &deviceTable()
{
    // A slot is a position in this list. Entries are appended and not removed, so a slot stored in
    // a FileMeta stays valid.
    static QList<qint64> table;
    return table;
}

// The key of a name in a node: its UTF-8 form, in an allocation of the
// index's own, so that the listing's memory (names and paths made on the
// scanner's threads) is freed as a whole once the listing is dropped.
QByteArray key(QStringView name)
{
    // toUtf8() keeps room for three bytes per character; encode into a stack
    // buffer and copy out exactly what is used.
    char buffer[768];
    // The buffer holds 256 UTF-16 units at three bytes each: a name of 256 units still fits, one
    // of 257 takes the slower path. A surrogate pair needs four bytes for two units, so three per
    // unit is enough.
    if (name.size() * 3 > qsizetype(sizeof buffer))
        return name.toUtf8();
    QStringEncoder encoder(QStringEncoder::Utf8);
    const char *end = encoder.appendToBuffer(buffer, name);
    return QByteArray(buffer, end - buffer);
}

// The inverse of key() for well-formed names; an unpaired surrogate does not survive the encoding
// and is not restored here.
QString text(const QByteArray &key)
{
    return QString::fromUtf8(key);
}

// A name that is not UTF-8 reaches the index only in a lossy form, which names no
// file: a move to it cannot be followed (an open document's own watch sees where
// its file went).
bool namesNoFile(const QString &path)
{
    // The string test comes first, so the file system is asked only about names holding the
    // replacement character. A file really named with that character exists and passes as an
    // ordinary name.
    return path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path);
}

} // namespace

static QMutex &deviceTableMutex()
{
    // A function-local static is set up on first use, and the language makes that safe when
    // several worker threads arrive together.
    static QMutex mutex;
    return mutex;
}

// Gives the device's position in the shared table and enters it on first sight: devices 40, 7, 40
// get slots 0, 1, 0 in an empty table.
quint32 FileIndexPrivate::FileMeta::deviceSlot(qint64 device)
{
    // Subtrees are built on several threads; nearly every call repeats the
    // previous device of its thread and takes no lock.
    thread_local qint64 lastDevice = -1;
    thread_local quint32 lastSlot = 0;
    if (device == lastDevice)
        return lastSlot;
    QMutexLocker lock(&deviceTableMutex());
    QList<qint64> &table = deviceTable();
    // A linear search, reached only when the calling thread meets another device than last time.
    qsizetype at = table.indexOf(device);
    if (at < 0) {
        table.append(device);
        at = table.size() - 1;
    }
    lastDevice = device;
    lastSlot = quint32(at);
    return lastSlot;
}

// Reading needs the lock as well, because an append on another thread may move the list's storage.
qint64 FileIndexPrivate::FileMeta::deviceAt(quint32 slot)
{
    QMutexLocker lock(&deviceTableMutex());
    return deviceTable().value(slot);
}

// A missing identity or time is stored as zero with its flag cleared, so a real value of zero
// stays distinct from none. May take the device table's lock through deviceSlot().
FileIndexPrivate::FileMeta::FileMeta(const std::optional<FileDeviceINode> &deviceINode,
                              const std::optional<QDateTime> &modified)
    : m_inode(deviceINode ? deviceINode->inode : 0)
    , m_modifiedMs(modified ? modified->toMSecsSinceEpoch() : 0)
    , m_deviceSlot(deviceINode ? deviceSlot(deviceINode->device) : 0)
    , m_hasID(deviceINode.has_value())
    , m_hasModified(modified.has_value())
{
}

// Puts the identity together again from slot and inode; each call on an entry with an identity
// locks the device table.
std::optional<FileDeviceINode> FileIndexPrivate::FileMeta::deviceINode() const
{
    if (!m_hasID)
        return std::nullopt;
    return FileDeviceINode{deviceAt(m_deviceSlot), m_inode};
}

std::optional<QDateTime> FileIndexPrivate::FileMeta::modified() const
{
    if (!m_hasModified)
        return std::nullopt;
    // The same instant as was listed, always expressed in UTC whatever zone the listing used.
    return QDateTime::fromMSecsSinceEpoch(m_modifiedMs, Qt::UTC);
}

// --- Construction and watcher events -------------------------------------------

FileIndexPrivate::FileIndexPrivate(FileIndex *q, FileWatcher &watcher, FileScanner *scanner,
                                   std::chrono::milliseconds bridgeWindow, MovePairer::Clock clock)
    : q(q)
    , m_scanner(scanner ? scanner : &FileScanner::shared())
    , m_pairer(new MovePairer(bridgeWindow, std::move(clock), q))
    , m_lastUpdated(QDateTime::currentDateTimeUtc())
{
    // A removal that was matched with no addition becomes a deletion. The guard is needed because
    // the pairer may call after the index has gone.
    m_pairer->onUnpairedRemoval = [guard = QPointer<FileIndex>(q)](const MovePairer::Item &item) {
        if (guard)
            guard->d->m_deletions.broadcast(item.isDir ? FileDeleteEvent::deletedDir(item.path)
                                                       : FileDeleteEvent::deleted(item.path));
    };
    // observeAll reports the roots already watched at once, so an index made
    // after roots are watched still builds them. Those reports come while the
    // index is still being made, before it holds this object: the handler calls
    // this object itself, which ends the subscription when it goes.
    m_sub.emplace(watcher.observeAll([this](const FileWatcher::Event &event) { handleWatcherEvent(event); }));
}

FileIndex::FileIndex(FileWatcher &watcher, FileScanner *scanner, std::chrono::milliseconds bridgeWindow,
                     MovePairer::Clock clock, QObject *parent)
    : QObject(parent)
{
    // d is null until the private constructor returns. Scan callbacks go through guard->d, so
    // those started there for already watched roots must arrive after this assignment.
    d = std::make_unique<FileIndexPrivate>(this, watcher, scanner, bridgeWindow, std::move(clock));
}

// Defined here, where FileIndexPrivate is a complete type, as deleting it through d requires.
FileIndex::~FileIndex() = default;

FileIndex &FileIndex::shared()
{
    // Lives until the process ends.
    static FileIndex *instance = new FileIndex(FileWatcher::shared());
    // The first call makes the object, so that caller's thread becomes the index's thread, where
    // finished trees are installed and timers fire.
    return *instance;
}

// Call this after the tree has been altered: a slot connected directly to updated() may query at
// once, and the new revision is what makes table() refill.
void FileIndexPrivate::touch()
{
    ++m_revision;
    m_lastUpdated = QDateTime::currentDateTimeUtc();
    emit q->updated();
}

void FileIndexPrivate::handleWatcherEvent(const FileWatcher::Event &event)
{
    switch (event.kind) {
    case FileWatcher::Event::Kind::RootStarted:
        // The root enters m_roots only when its tree is installed; until then queries treat it as
        // unknown.
        requestBuild(event.root);
        break;
    case FileWatcher::Event::Kind::RootStopped:
        // Listings still outstanding for the root are dropped when they arrive.
        ++m_stopCount[event.root];
        // Dropping the tree broadcasts no deletions: the root is merely no longer held.
        m_roots.remove(event.root);
        touch();
        break;
    case FileWatcher::Event::Kind::Changed:
        handleChange(event.change);
        break;
    }
}

// Scans the root deeply and installs the result if it is still wanted. That is checked twice, when
// the listing arrives and when the tree is ready, since a stop or a newer request can come in
// between.
void FileIndexPrivate::requestBuild(const QString &root)
{
    // The counters only grow and outlive the root's tree. If a scan starts at stop count 0 and the
    // root is stopped and started again, the count is 1, so the first listing is refused although
    // the root is being watched once more.
    const quint64 stops = m_stopCount.value(root);
    const quint64 request = ++m_buildRequests[root];
    // A listing that completes after its root was stopped would build a tree
    // that nothing removes any more; one overtaken by a newer request is stale.
    const auto current = [root, stops, request](const FileIndexPrivate &index) {
        // The index is passed in rather than captured, because it may be gone when the check runs;
        // callers test their guard first.
        return index.m_stopCount.value(root) == stops && index.m_buildRequests.value(root) == request;
    };
    m_scanner->coalescedScan(root, true, {}, [guard = QPointer<FileIndex>(q), root, current](
                                                 const QList<RawEntry> &entries, bool) {
        if (!guard || !current(*guard->d))
            return;
        // The tree is built off the GUI thread; only installing it happens here.
        QtConcurrent::run([entries] { return buildTree(entries); })
            .then(guard.data(), [guard, root, current](NodePtr node) {
                // The guard serves as context, so this runs on the index's thread, where the state
                // may have changed while the tree was being built.
                if (!guard || !current(*guard->d))
                    return;
                guard->d->install(root, std::move(node));
                // install() has already raised the revision and woken the waiters; this adds the
                // time stamp and the updated() signal.
                guard->d->touch();
            });
    });
}

// Requests a new build of each installed root. The old tree goes on answering queries until its
// replacement is installed; a root still waiting for its first tree is not asked for again.
void FileIndexPrivate::rebuild()
{
    for (const QString &root : m_roots.keys())
        requestBuild(root);
}

// --- Building -------------------------------------------------------------------

void FileIndexPrivate::buildLevel(DirNode &node, const QList<RawEntry> &entries, QList<SubtreeTask> *childTasks)
{
    // Counted beforehand so that the file list is allocated once, at its final size.
    qsizetype fileCount = 0;
    for (const RawEntry &entry : entries)
        fileCount += entry.isDirectory ? 0 : 1;
    QList<SortedNameMap<FileMeta>::Entry> files;
    files.reserve(fileCount);
    QList<SortedNameMap<NodePtr>::Entry> dirs;
    for (const RawEntry &entry : entries) {
        if (!entry.isDirectory) {
            files.append({key(entry.name), FileMeta(entry.deviceINode, entry.modified)});
        } else if (entry.children) {
            // Only folders with a child list get a node; one listed without children is left out
            // of the tree.
            auto child = std::make_shared<DirNode>();
            child->deviceINode = entry.deviceINode;
            child->modified = entry.modified;
            // With a task list the child stays empty for now and is filled later. The raw pointers
            // hold because the child is owned by this node's map and the entries by the caller's
            // listing.
            if (childTasks)
                childTasks->append({child.get(), &*entry.children});
            else
                buildSubtree(*child, *entry.children);
            dirs.append({key(entry.name), std::move(child)});
        }
    }
    node.files = SortedNameMap<FileMeta>::fromEntries(std::move(files));
    node.dirs = SortedNameMap<NodePtr>::fromEntries(std::move(dirs));
}

// Fills the whole subtree on the calling thread: without a task list, buildLevel() calls back here
// for each child folder.
void FileIndexPrivate::buildSubtree(DirNode &node, const QList<RawEntry> &entries)
{
    buildLevel(node, entries, nullptr);
}

// Builds and installs on the calling thread, without a scan; unlike requestBuild() it does not
// emit updated().
void FileIndexPrivate::build(const QString &root, const QList<RawEntry> &entries)
{
    install(root, buildTree(entries));
}

// Uses no state of an index, so it can run on a worker thread. The entries must stay alive until
// it returns, because the tasks point into them.
FileIndexPrivate::NodePtr FileIndexPrivate::buildTree(const QList<RawEntry> &entries)
{
    auto node = std::make_shared<DirNode>();
    // The upper levels are built here until there are enough subtrees to
    // share out; those are built on all cores while this thread waits.
    const qsizetype enough = qsizetype(QThread::idealThreadCount()) * 8;
    QList<SubtreeTask> level{{node.get(), &entries}};
    QList<SubtreeTask> next;
    // With 4 threads the goal is 32 tasks: a root with 5 folders of 10 subfolders each goes
    // through levels of 1, 5 and 50, and the 50 are shared out. A small tree runs out of levels
    // first and is complete when the loop ends.
    while (!level.isEmpty() && level.size() < enough) {
        next.clear();
        for (const SubtreeTask &task : std::as_const(level))
            buildLevel(*task.node, *task.entries, &next);
        level.swap(next);
    }
    // Each task fills only its own node, so the workers share nothing but the device table, which
    // has its lock. The call blocks, which keeps the nodes and entries alive for them.
    if (!level.isEmpty())
        QtConcurrent::blockingMap(level, [](const SubtreeTask &task) { buildSubtree(*task.node, *task.entries); });
    return node;
}

// Replaces any earlier tree of the root. The broadcast comes last, so a handler that queries at
// once finds the new tree and a revision that matches it.
void FileIndexPrivate::install(const QString &root, NodePtr node)
{
    m_roots.insert(root, std::move(node));
    ++m_revision;
    m_rootBuilds.broadcast(root);
}

// Counts files and folders below the root, not the root itself: two files and one folder holding
// one file give 4. An unknown root gives 0.
qsizetype FileIndexPrivate::entryCount(const QString &root) const
{
    const NodePtr node = m_roots.value(root);
    if (!node)
        return 0;
    std::function<qsizetype(const DirNode &)> count = [&](const DirNode &dir) {
        qsizetype total = dir.files.size() + dir.dirs.size();
        for (const auto &child : dir.dirs)
            total += count(*child.value);
        return total;
    };
    return count(*node);
}

// --- Locating nodes ---------------------------------------------------------------

FileIndexPrivate::DirNode *FileIndexPrivate::nodeAt(const QString &path, const QString &root, DirNode &rootNode, bool creating)
{
    if (path == root)
        return &rootNode;
    // A path outside the root gives null even when creating.
    if (!PathUtils::isBelow(path, root))
        return nullptr;
    DirNode *node = &rootNode;
    // For root /r and path /r/a/b the slice starts after "/r/" and gives "a" and "b"; a doubled or
    // trailing slash adds no piece.
    for (const QStringView piece : QStringView(path).mid(root.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        const QByteArray name = key(piece);
        if (const NodePtr *found = node->dirs.find(name)) {
            node = found->get();
        } else if (creating) {
            // A node made here has no identity or time until a listing supplies them; apply()
            // accepts such a node as the listed folder.
            auto child = std::make_shared<DirNode>();
            DirNode *raw = child.get();
            node->dirs.insert(name, std::move(child));
            node = raw;
        } else {
            return nullptr;
        }
    }
    return node;
}

// Finds the folder from which an entry is to be taken or dropped. It does not create nodes, since
// a missing parent means there is nothing to remove.
FileIndexPrivate::DirNode *FileIndexPrivate::parentNode(const QString &parent, const QString &root, DirNode &rootNode)
{
    if (parent == root)
        return &rootNode;
    if (!PathUtils::isBelow(parent, root))
        return nullptr;
    return nodeAt(parent, root, rootNode, false);
}

std::optional<QString> FileIndexPrivate::containingRoot(const QString &path) const
{
    const QStringList roots = m_roots.keys();
    // The pointer leads into the local list of keys, so the root is handed back as a copy.
    if (const QString *root = PathUtils::mostSpecificRoot(path, roots))
        return *root;
    return std::nullopt;
}

// Full paths of the subfolders held for this folder, which tell a rescan what it need not descend
// into. The set is empty for a folder the index does not hold.
QSet<QString> FileIndexPrivate::childDirs(const QString &folder) const
{
    const std::optional<QString> root = containingRoot(folder);
    if (!root)
        return {};
    // value() returns a temporary pointer, but the node lives on because m_roots owns it too.
    DirNode *node = nodeAt(folder, *root, *m_roots.value(*root), false);
    if (!node)
        return {};
    QSet<QString> result;
    result.reserve(node->dirs.size());
    for (const auto &child : node->dirs)
        result.insert(PathUtils::joinedPath(folder, text(child.key)));
    return result;
}

// --- The program's own changes ------------------------------------------------------

void FileIndexPrivate::handleDidMove(const QString &from, const QString &to, bool isDir)
{
    // The tree changes before anything is announced, so handlers already find the new path. A
    // later rescan of both folders then sees the same names and identities and does not announce
    // the move again.
    reparent(from, to);
    touch();
    m_moves.broadcast(isDir ? FileMoveEvent::movedDir(from, to) : FileMoveEvent::moved(from, to));
}

void FileIndexPrivate::handleDidDelete(const QString &path, bool isDir)
{
    // Dropped before the broadcast, so a later listing of the parent finds nothing missing and
    // reports no second deletion.
    drop(path);
    touch();
    m_deletions.broadcast(isDir ? FileDeleteEvent::deletedDir(path) : FileDeleteEvent::deleted(path));
}

// Works on each root's tree separately. A move from root /a to an unrelated root /b takes the
// entry out of /a but carries nothing over; it enters /b through a listing.
void FileIndexPrivate::reparent(const QString &from, const QString &to)
{
    const auto [oldParent, oldText] = PathUtils::splitPath(from);
    const auto [newParent, newText] = PathUtils::splitPath(to);
    const QByteArray oldName = key(oldText);
    const QByteArray newName = key(newText);
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        const QString &root = it.key();
        DirNode &rootNode = **it;
        std::optional<FileMeta> takenFile;
        NodePtr takenDir;
        if (PathUtils::isBelow(from, root)) {
            if (DirNode *parent = parentNode(oldParent, root, rootNode)) {
                // Both maps are tried, because the caller's file-or-folder flag is not passed
                // down.
                takenFile = parent->files.take(oldName);
                takenDir = parent->dirs.take(oldName).value_or(nullptr);
            }
        }
        if (!PathUtils::isBelow(to, root))
            continue; // whatever was taken leaves this root's tree
        // Missing folders on the way are created, so an entry moved into a folder not yet listed
        // is kept.
        DirNode *target = nodeAt(newParent, root, rootNode, true);
        if (!target)
            continue;
        // Nodes hold names and no paths, so one insertion moves a folder with everything below it.
        if (takenFile)
            target->files.insert(newName, *takenFile);
        else if (takenDir)
            target->dirs.insert(newName, std::move(takenDir));
    }
}

// Removes the entry from the tree of each root it lies below, as nested roots hold it more than
// once. A root is not below itself, so its own tree stays.
void FileIndexPrivate::drop(const QString &path)
{
    const auto [parentPath, nameText] = PathUtils::splitPath(path);
    const QByteArray name = key(nameText);
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (!PathUtils::isBelow(path, it.key()))
            continue;
        if (DirNode *parent = parentNode(parentPath, it.key(), **it)) {
            parent->files.remove(name);
            parent->dirs.remove(name);
        }
    }
}



// --- Rescans ----------------------------------------------------------------------------

void FileIndexPrivate::handleChange(const FSChange &change)
{
    // Folders whose entries changed are listed one level (plus subfolders the
    // index does not know); subtrees the watcher lost track of are listed deeply.
    QHash<QString, bool> plan;
    for (const QString &folder : change.dirs)
        plan.insert(folder, false);
    // Entered after the one-level folders, so a folder named in both sets ends up with the deep
    // listing.
    for (const QString &folder : change.rescan)
        plan.insert(folder, true);
    if (plan.isEmpty())
        return;

    auto batch = std::make_shared<ScanBatch>();
    // Set for the whole plan before the first scan is requested, so that an early listing cannot
    // bring the count to zero too soon.
    batch->remaining = int(plan.size());
    for (auto it = plan.constBegin(); it != plan.constEnd(); ++it) {
        const QString folder = it.key();
        const QSet<QString> known = childDirs(folder);
        m_scanner->coalescedScan(
            folder, it.value(), known,
            [guard = QPointer<FileIndex>(q), batch, folder, renamed = change.renamed,
             deleted = change.deleted](const QList<RawEntry> &entries, bool) {
                if (!guard)
                    return;
                // Each listing goes into the tree as it arrives; only the announcements wait for
                // the rest of the batch.
                ApplyResult result = guard->d->applyDir(folder, entries, renamed, deleted);
                batch->removed += result.removed;
                batch->added += result.added;
                batch->deletes += result.deletes;
                guard->d->touch();
                // Listings may arrive in any order. A file moved from /r/a to /r/b is a removal in
                // one listing and an addition in the other, so pairing has to wait for both.
                if (--batch->remaining == 0)
                    guard->d->reconcileBatch(batch->removed, batch->added, batch->deletes);
            });
    }
}

FileIndexPrivate::ApplyResult FileIndexPrivate::applyDir(const QString &folder, const QList<RawEntry> &entries,
                                           const QSet<QString> &renamed, const QSet<QString> &deleted)
{
    std::optional<ApplyResult> kept;
    qsizetype keptSize = -1;
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (folder != it.key() && !PathUtils::isBelow(folder, it.key()))
            continue;
        // An empty listing has nothing to add: it is applied only to a folder
        // the index holds. Otherwise the listing of a folder removed together
        // with its contents (delivered after its parent's listing dropped it)
        // would bring the vanished folder back as an empty node.
        DirNode *node = nodeAt(folder, it.key(), **it, !entries.isEmpty());
        if (!node)
            continue;
        // Taken before apply(), which replaces the node's contents.
        const qsizetype size = node->files.size() + node->dirs.size();
        ApplyResult result = apply(*node, entries, folder, renamed, deleted);
        // With nested roots every tree is updated, but a change is announced
        // once, with the findings of the node that held the most entries.
        if (!kept || size > keptSize) {
            // If one tree held 12 entries and another had only just created its node, the second
            // would report the whole listing as added; the findings of the one with 12 are kept,
            // whichever comes first.
            kept = std::move(result);
            keptSize = size;
        }
    }
    return kept ? std::move(*kept) : ApplyResult{};
}

// Brings a node in line with its listing and returns the differences: named deletions, and
// removals and additions that carry an identity to be paired by. Subfolders listed with children
// are handled the same way, recursively.
FileIndexPrivate::ApplyResult FileIndexPrivate::apply(DirNode &node, const QList<RawEntry> &entries, const QString &dirPath,
                                        const QSet<QString> &renamed, const QSet<QString> &deleted)
{
    ApplyResult result;
    const auto full = [&](const QByteArray &name) { return PathUtils::joinedPath(dirPath, text(name)); };

    QList<SortedNameMap<FileMeta>::Entry> fileEntries;
    // Points into the listing, which outlives this call, so that children need not be copied.
    QList<SortedNameMap<const RawEntry *>::Entry> dirEntries;
    for (const RawEntry &entry : entries) {
        if (entry.isDirectory)
            dirEntries.append({key(entry.name), &entry});
        else
            fileEntries.append({key(entry.name), FileMeta(entry.deviceINode, entry.modified)});
    }
    auto newFiles = SortedNameMap<FileMeta>::fromEntries(std::move(fileEntries));
    const auto newDirs = SortedNameMap<const RawEntry *>::fromEntries(std::move(dirEntries));

    for (const auto &old : node.files) {
        if (newFiles.contains(old.key))
            continue;
        const QString path = full(old.key);
        // A path the change named as deleted is final; any other missing file may have moved, so
        // it goes to the pairing.
        if (deleted.contains(path))
            result.deletes.append({path, false});
        else if (const auto id = old.value.deviceINode())
            result.removed.append({path, *id, old.value.modified(), false, false});
    }
    for (const auto &fresh : newFiles) {
        const auto id = fresh.value.deviceINode();
        if (!id)
            continue;
        const FileMeta *old = node.files.find(fresh.key);
        // A known name also counts as new when its identity differs, say inode 10 before and 25
        // now, as when another file is moved over it. An old entry without an identity counts as
        // the same file.
        const bool appeared = !old || (old->deviceINode() && *old->deviceINode() != *id);
        if (appeared)
            result.added.append({full(fresh.key), *id, fresh.value.modified(), false, false});
    }
    // Only now, because both loops above compare with the old files.
    node.files = std::move(newFiles);

    // Folders are removed one by one instead of replacing the map, since the nodes that stay carry
    // subtrees this listing may not include.
    node.dirs.removeIf([&](const SortedNameMap<NodePtr>::Entry &old) {
        if (newDirs.contains(old.key))
            return false;
        const QString path = full(old.key);
        if (deleted.contains(path))
            result.deletes.append({path, true});
        else if (old.value->deviceINode)
            result.removed.append({path, *old.value->deviceINode, old.value->modified, true, renamed.contains(path)});
        return true;
    });
    for (const auto &listed : newDirs) {
        const RawEntry &entry = *listed.value;
        if (!entry.children)
            continue; // not descended into: the index holds it and it stays
        const NodePtr existing = node.dirs.value(listed.key);
        // Equal identities, or one that is unknown, mean the same folder, and its node is updated
        // in place. Differing ones mean another folder has taken the name, so its subtree is built
        // anew.
        if (existing && (!existing->deviceINode || !entry.deviceINode || *existing->deviceINode == *entry.deviceINode)) {
            existing->deviceINode = entry.deviceINode;
            existing->modified = entry.modified;
            ApplyResult inner = apply(*existing, *entry.children, full(listed.key), renamed, deleted);
            result.removed += inner.removed;
            result.added += inner.added;
            result.deletes += inner.deletes;
        } else {
            auto fresh = std::make_shared<DirNode>();
            fresh->deviceINode = entry.deviceINode;
            fresh->modified = entry.modified;
            buildSubtree(*fresh, *entry.children);
            node.dirs.insert(listed.key, std::move(fresh));
            // One addition stands for the folder and all its contents, just as a folder move
            // covers everything below it.
            if (entry.deviceINode)
                result.added.append({full(listed.key), *entry.deviceINode, entry.modified, true, false});
        }
    }
    return result;
}

// Broadcasts moves first, then the deletions the change named. Removals left without a partner are
// not sent here but through onUnpairedRemoval.
void FileIndexPrivate::reconcileBatch(const QList<MovePairer::Item> &removed, const QList<MovePairer::Item> &added,
                               const QList<std::pair<QString, bool>> &deletes)
{
    for (const MovePairer::Move &move : m_pairer->reconcile(removed, added)) {
        if (namesNoFile(move.newPath))
            continue;
        m_moves.broadcast(move.isDir ? FileMoveEvent::movedDir(move.oldPath, move.newPath)
                                     : FileMoveEvent::moved(move.oldPath, move.newPath));
    }
    for (const auto &[path, isDir] : deletes)
        m_deletions.broadcast(isDir ? FileDeleteEvent::deletedDir(path) : FileDeleteEvent::deleted(path));
}

// --- Queries -----------------------------------------------------------------------------

QSet<QString> FileIndexPrivate::resolvedRootSet(const QStringList &roots) const
{
    QSet<QString> resolved;
    // Resolved so that they can be compared with the keys of m_roots; a root given twice counts
    // once.
    for (const QString &root : roots)
        resolved.insert(PathUtils::resolvedPath(root));
    return resolved;
}

QStringList FileIndexPrivate::files(const QStringList &inRoots, bool sorted) const
{
    // Roots that are unknown or not yet built match no key and add nothing.
    const QSet<QString> wanted = resolvedRootSet(inRoots);
    QStringList roots;
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it) {
        if (wanted.contains(it.key()))
            roots.append(it.key());
    }
    // A file is listed once even when two named roots nest.
    const bool nested = std::any_of(roots.cbegin(), roots.cend(), [&](const QString &root) {
        return std::any_of(roots.cbegin(), roots.cend(),
                           [&](const QString &other) { return PathUtils::isBelow(root, other); });
    });
    QStringList result;
    std::function<void(const DirNode &, const QString &)> collectLeaves = [&](const DirNode &node,
                                                                              const QString &prefix) {
        for (const auto &file : node.files)
            result.append(PathUtils::joinedPath(prefix, text(file.key)));
        for (const auto &dir : node.dirs)
            collectLeaves(*dir.value, PathUtils::joinedPath(prefix, text(dir.key)));
    };
    for (const QString &root : roots)
        collectLeaves(*m_roots.value(root), root);
    if (nested) {
        // Passing through a set loses the tree order, so without sorting the result comes in
        // arbitrary order when roots nest.
        const QSet<QString> unique(result.cbegin(), result.cend());
        result = QStringList(unique.cbegin(), unique.cend());
    }
    if (sorted)
        PathUtils::sortByCodePoint(result);
    return result;
}

// Returns the flat table of all roots, refilled only if the revision has changed since the last
// fill. The reference is to shared storage that a later refill overwrites.
FileTable &FileIndexPrivate::table() const
{
    if (m_tableRevision == m_revision)
        return m_table;
    m_table.clear();
    std::function<void(const DirNode &, const QString &, const QString &)> add =
        [&](const DirNode &node, const QString &path, const QString &root) {
            if (!node.files.isEmpty()) {
                // A folder is entered once, for all its files, and only if it has some.
                const quint32 folder = m_table.addFolder(path, root);
                for (const auto &file : node.files)
                    m_table.addFile(file.key, folder);
            }
            for (const auto &dir : node.dirs)
                add(*dir.value, PathUtils::joinedPath(path, text(dir.key)), root);
        };
    // With nested roots a file is entered once for each root, tagged with that root, so a query
    // can choose by root; matches() removes the doubles.
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it)
        add(**it, it.key(), it.key());
    m_table.finish();
    m_tableRevision = m_revision;
    return m_table;
}

// Finds files by exact name and by folded name. The flat table serves when no keys are asked for
// or the fold is a plain function; otherwise the trees are walked and the fold is called on each
// file name.
FileIndex::Matches FileIndexPrivate::matches(const QSet<QString> &names, const QSet<QString> &keys, const FileIndex::Fold &fold,
                                      const QStringList &inRoots) const
{
    FileIndex::Matches result;
    if (names.isEmpty() && keys.isEmpty())
        return result;
    const QSet<QString> wanted = resolvedRootSet(inRoots);
    // target() gives a pointer only if the fold holds exactly this function type; a lambda gives
    // null and leads to the walk below.
    const auto *keyFunction = fold ? fold.target<FileTable::KeyFunction>() : nullptr;
    // Without keys the pointer may be null here, but then the key loop has nothing to run and does
    // not use it.
    if (keys.isEmpty() || (keyFunction && *keyFunction)) {
        FileTable &files = table();
        for (const QString &name : names) {
            // A set, because nested roots can deliver the same path twice.
            QSet<QString> paths;
            files.collectByName(key(name), wanted, paths);
            if (!paths.isEmpty())
                result.byName.insert(name, QStringList(paths.cbegin(), paths.cend()));
        }
        for (const QString &wantedKey : keys) {
            QSet<QString> paths;
            files.collectByKey(wantedKey, *keyFunction, wanted, paths);
            if (!paths.isEmpty())
                result.byKey.insert(wantedKey, QStringList(paths.cbegin(), paths.cend()));
        }
        return result;
    }
    // Encoded once here, so that each file can be compared in its stored form without decoding its
    // name.
    QSet<QByteArray> wantedNames;
    for (const QString &name : names)
        wantedNames.insert(key(name));
    QHash<QString, QSet<QString>> byName;
    QHash<QString, QSet<QString>> byKey;
    // An explicit stack in place of recursion. The raw node pointers hold as long as the trees are
    // not altered during the walk.
    QList<std::pair<const DirNode *, QString>> work;
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it) {
        if (wanted.contains(it.key()))
            work.append({it->get(), it.key()});
    }
    while (!work.isEmpty()) {
        const auto [node, prefix] = work.takeLast();
        for (const auto &file : node->files) {
            const bool nameHit = !wantedNames.isEmpty() && wantedNames.contains(file.key);
            QString name;
            QString folded;
            bool keyHit = false;
            // Names are decoded for every file only when keys are asked for. With a lower-casing
            // fold, "Notes.MD" is found under key "notes.md", while a name search needs "Notes.MD"
            // itself.
            if (!keys.isEmpty()) {
                name = text(file.key);
                folded = fold ? fold(name) : name;
                keyHit = keys.contains(folded);
            }
            if (!nameHit && !keyHit)
                continue;
            // Still null only when no keys were asked for, as decoding was then put off until a
            // hit.
            if (name.isNull())
                name = text(file.key);
            const QString path = PathUtils::joinedPath(prefix, name);
            if (nameHit)
                byName[name].insert(path);
            if (keyHit)
                byKey[folded].insert(path);
        }
        for (const auto &dir : node->dirs)
            work.append({dir.value.get(), PathUtils::joinedPath(prefix, text(dir.key))});
    }
    // Names and keys without a hit get no entry, the same as in the table branch.
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
        result.byName.insert(it.key(), QStringList(it->begin(), it->end()));
    for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it)
        result.byKey.insert(it.key(), QStringList(it->begin(), it->end()));
    return result;
}

// Runs the completion once, when the named roots are all built or the time is up; it is not told
// which of the two happened.
void FileIndexPrivate::waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
                                    std::function<void()> completion)
{
    QSet<QString> pending = resolvedRootSet(roots);
    for (auto it = pending.begin(); it != pending.end();) {
        if (m_roots.contains(*it))
            it = pending.erase(it);
        else
            ++it;
    }
    if (pending.isEmpty()) {
        // Runs before this method returns, with no trip through the event loop.
        completion();
        return;
    }

    struct Wait {
        QSet<QString> pending;
        bool finished = false;
        std::function<void()> cancelSubscription;
        QPointer<QTimer> timer;
        std::function<void()> completion;
    };
    auto wait = std::make_shared<Wait>();
    wait->pending = std::move(pending);
    wait->completion = std::move(completion);
    // Weak, so that the timer's connection, which also holds finish, does not keep the wait alive
    // after the subscription is removed.
    const std::weak_ptr<Wait> weakWait = wait;
    const auto finish = [weakWait] {
        // This strong reference keeps the state alive to the end, even though cancelling the
        // subscription may release its owner.
        const auto state = weakWait.lock();
        if (!state || state->finished)
            return;
        // Set before anything else is called, so that a second trigger, timer or build, does
        // nothing.
        state->finished = true;
        if (state->cancelSubscription)
            state->cancelSubscription();
        if (state->timer) {
            state->timer->stop();
            // Deleted later, because this may be running inside the timer's own timeout signal.
            state->timer->deleteLater();
        }
        // Last, when the wait is already taken down, so the completion may start another one.
        state->completion();
    };
    auto *timer = new QTimer(q);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    wait->timer = timer;
    // The subscription owns the wait; it goes when the subscription is removed.
    wait->cancelSubscription = m_rootBuilds.subscribe([wait, finish](const QString &root) {
        if (wait->finished)
            return;
        // Resolved like the pending roots, so that both have the same form.
        wait->pending.remove(PathUtils::resolvedPath(root));
        if (wait->pending.isEmpty())
            finish();
    });
    QObject::connect(timer, &QTimer::timeout, q, finish);
    timer->start(timeout);
}

// --- The public operations --------------------------------------------------------

QDateTime FileIndex::lastUpdated() const
{
    return d->m_lastUpdated;
}

void FileIndex::rebuild()
{
    d->rebuild();
}

// The flag only chooses the kind of event; whether a file or a folder is moved in the tree depends
// on what is stored under the name.
void FileIndex::handleDidMove(const QString &from, const QString &to, bool isDir)
{
    d->handleDidMove(from, to, isDir);
}

void FileIndex::handleDidDelete(const QString &path, bool isDir)
{
    d->handleDidDelete(path, isDir);
}

std::function<void()> FileIndex::onFileMoved(std::function<void(const FileMoveEvent &)> handler)
{
    // The returned function ends the subscription, as waitUntilRootsBuilt() does with its own.
    return d->m_moves.subscribe(std::move(handler));
}

std::function<void()> FileIndex::onFileDeleted(std::function<void(const FileDeleteEvent &)> handler)
{
    return d->m_deletions.subscribe(std::move(handler));
}

// A root whose tree is not installed yet contributes no files; wait with waitUntilRootsBuilt()
// where a full list matters.
QStringList FileIndex::files(const QStringList &inRoots, bool sorted) const
{
    return d->files(inRoots, sorted);
}

FileIndex::Matches FileIndex::matches(const QSet<QString> &names, const QSet<QString> &keys, const Fold &fold,
                                      const QStringList &inRoots) const
{
    return d->matches(names, keys, fold, inRoots);
}

// The completion may run before this returns, so whatever it uses must be ready before the call.
void FileIndex::waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
                                    std::function<void()> completion)
{
    d->waitUntilRootsBuilt(roots, timeout, std::move(completion));
}

} // namespace Zorvel
