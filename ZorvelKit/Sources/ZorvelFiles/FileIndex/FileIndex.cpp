#include "ZorvelFiles/FileIndex/FileIndex.h"

#include "ZorvelFiles/FileIndex/IndexPaths.h"

#include <QPointer>
#include <QTimer>

namespace Zorvel {

// One change event's rescans: their findings are collected until the last
// listing has been applied, then paired and broadcast together.
struct FileIndex::ScanBatch {
    int remaining = 0;
    QList<MovePairer::Item> removed;
    QList<MovePairer::Item> added;
    QList<std::pair<QString, bool>> deletes;
};

// --- FileMeta -----------------------------------------------------------------

FileIndex::FileMeta::FileMeta(const std::optional<FileDeviceINode> &deviceINode,
                              const std::optional<QDateTime> &modified)
    : m_device(deviceINode ? deviceINode->device : 0)
    , m_inode(deviceINode ? deviceINode->inode : 0)
    , m_modifiedMs(modified ? modified->toMSecsSinceEpoch() : 0)
    , m_hasID(deviceINode.has_value())
    , m_hasModified(modified.has_value())
{
}

std::optional<FileDeviceINode> FileIndex::FileMeta::deviceINode() const
{
    if (!m_hasID)
        return std::nullopt;
    return FileDeviceINode{m_device, m_inode};
}

std::optional<QDateTime> FileIndex::FileMeta::modified() const
{
    if (!m_hasModified)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(m_modifiedMs, Qt::UTC);
}

// --- Construction and watcher events -------------------------------------------

FileIndex::FileIndex(FileWatcher &watcher, FileScanner *scanner, std::chrono::milliseconds bridgeWindow,
                     MovePairer::Clock clock, QObject *parent)
    : QObject(parent)
    , m_scanner(scanner ? scanner : &FileScanner::shared())
    , m_pairer(new MovePairer(bridgeWindow, std::move(clock), this))
    , m_lastUpdated(QDateTime::currentDateTimeUtc())
{
    m_pairer->onUnpairedRemoval = [guard = QPointer<FileIndex>(this)](const MovePairer::Item &item) {
        if (guard)
            guard->m_deletions.broadcast(item.isDir ? FileDeleteEvent::deletedDir(item.path)
                                                    : FileDeleteEvent::deleted(item.path));
    };
    // observeAll reports the roots already watched at once, so an index made
    // after roots are watched still builds them.
    m_sub.emplace(watcher.observeAll([guard = QPointer<FileIndex>(this)](const FileWatcher::Event &event) {
        if (guard)
            guard->handleWatcherEvent(event);
    }));
}

FileIndex::~FileIndex() = default;

FileIndex &FileIndex::shared()
{
    // Lives until the process ends.
    static FileIndex *instance = new FileIndex(FileWatcher::shared());
    return *instance;
}

void FileIndex::touch()
{
    m_lastUpdated = QDateTime::currentDateTimeUtc();
    emit updated();
}

void FileIndex::handleWatcherEvent(const FileWatcher::Event &event)
{
    switch (event.kind) {
    case FileWatcher::Event::Kind::RootStarted:
        requestBuild(event.root);
        break;
    case FileWatcher::Event::Kind::RootStopped:
        // Listings still outstanding for the root are dropped when they arrive.
        ++m_stopCount[event.root];
        m_roots.remove(event.root);
        touch();
        break;
    case FileWatcher::Event::Kind::Changed:
        handleChange(event.change);
        break;
    }
}

void FileIndex::requestBuild(const QString &root)
{
    const quint64 stops = m_stopCount.value(root);
    m_scanner->coalescedScan(root, true, {}, [guard = QPointer<FileIndex>(this), root, stops](
                                                 const QList<RawEntry> &entries, bool) {
        // A listing that completes after its root was stopped would build a
        // tree that nothing removes any more.
        if (!guard || guard->m_stopCount.value(root) != stops)
            return;
        guard->build(root, entries);
        guard->touch();
    });
}

void FileIndex::rebuild()
{
    for (const QString &root : m_roots.keys())
        requestBuild(root);
}

// --- Building -------------------------------------------------------------------

void FileIndex::build(const QString &root, const QList<RawEntry> &entries)
{
    auto node = std::make_shared<DirNode>();
    buildSubtree(*node, entries);
    m_roots.insert(root, std::move(node));
    m_rootBuilds.broadcast(root);
}

void FileIndex::buildSubtree(DirNode &node, const QList<RawEntry> &entries)
{
    QHash<QString, FileMeta> files;
    qsizetype fileCount = 0;
    for (const RawEntry &entry : entries)
        fileCount += entry.isDirectory ? 0 : 1;
    files.reserve(fileCount);
    for (const RawEntry &entry : entries) {
        if (!entry.isDirectory)
            files.insert(entry.name, FileMeta(entry.deviceINode, entry.modified));
    }
    node.files = std::move(files);
    for (const RawEntry &entry : entries) {
        if (!entry.isDirectory || !entry.children)
            continue;
        auto child = std::make_shared<DirNode>();
        child->deviceINode = entry.deviceINode;
        child->modified = entry.modified;
        buildSubtree(*child, *entry.children);
        node.dirs.insert(entry.name, std::move(child));
    }
}

qsizetype FileIndex::entryCount(const QString &root) const
{
    const NodePtr node = m_roots.value(root);
    if (!node)
        return 0;
    std::function<qsizetype(const DirNode &)> count = [&](const DirNode &dir) {
        qsizetype total = dir.files.size() + dir.dirs.size();
        for (const NodePtr &child : dir.dirs)
            total += count(*child);
        return total;
    };
    return count(*node);
}

// --- Locating nodes ---------------------------------------------------------------

FileIndex::DirNode *FileIndex::nodeAt(const QString &path, const QString &root, DirNode &rootNode, bool creating)
{
    if (path == root)
        return &rootNode;
    if (!IndexPaths::isBelow(path, root))
        return nullptr;
    DirNode *node = &rootNode;
    for (const QStringView piece : QStringView(path).mid(root.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        const QString name = piece.toString();
        auto found = node->dirs.constFind(name);
        if (found != node->dirs.constEnd()) {
            node = found->get();
        } else if (creating) {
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

FileIndex::DirNode *FileIndex::parentNode(const QString &parent, const QString &root, DirNode &rootNode)
{
    if (parent == root)
        return &rootNode;
    if (!IndexPaths::isBelow(parent, root))
        return nullptr;
    return nodeAt(parent, root, rootNode, false);
}

std::optional<QString> FileIndex::containingRoot(const QString &path) const
{
    std::optional<QString> best;
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it) {
        const QString &root = it.key();
        if ((path == root || IndexPaths::isBelow(path, root)) && (!best || root.size() > best->size()))
            best = root;
    }
    return best;
}

QSet<QString> FileIndex::childDirs(const QString &folder) const
{
    const std::optional<QString> root = containingRoot(folder);
    if (!root)
        return {};
    DirNode *node = nodeAt(folder, *root, *m_roots.value(*root), false);
    if (!node)
        return {};
    QSet<QString> result;
    result.reserve(node->dirs.size());
    for (auto it = node->dirs.constBegin(); it != node->dirs.constEnd(); ++it)
        result.insert(IndexPaths::join(folder, it.key()));
    return result;
}

// --- The program's own changes ------------------------------------------------------

void FileIndex::handleDidMove(const QString &from, const QString &to, bool isDir)
{
    reparent(from, to);
    touch();
    m_moves.broadcast(isDir ? FileMoveEvent::movedDir(from, to) : FileMoveEvent::moved(from, to));
}

void FileIndex::handleDidDelete(const QString &path, bool isDir)
{
    drop(path);
    touch();
    m_deletions.broadcast(isDir ? FileDeleteEvent::deletedDir(path) : FileDeleteEvent::deleted(path));
}

void FileIndex::reparent(const QString &from, const QString &to)
{
    const auto [oldParent, oldName] = IndexPaths::split(from);
    const auto [newParent, newName] = IndexPaths::split(to);
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        const QString &root = it.key();
        DirNode &rootNode = **it;
        std::optional<FileMeta> takenFile;
        NodePtr takenDir;
        if (IndexPaths::isBelow(from, root)) {
            if (DirNode *parent = parentNode(oldParent, root, rootNode)) {
                if (auto file = parent->files.find(oldName); file != parent->files.end()) {
                    takenFile = *file;
                    parent->files.erase(file);
                }
                takenDir = parent->dirs.take(oldName);
            }
        }
        if (!IndexPaths::isBelow(to, root))
            continue; // whatever was taken leaves this root's tree
        DirNode *target = nodeAt(newParent, root, rootNode, true);
        if (!target)
            continue;
        if (takenFile)
            target->files.insert(newName, *takenFile);
        else if (takenDir)
            target->dirs.insert(newName, std::move(takenDir));
    }
}

void FileIndex::drop(const QString &path)
{
    const auto [parentPath, name] = IndexPaths::split(path);
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (!IndexPaths::isBelow(path, it.key()))
            continue;
        if (DirNode *parent = parentNode(parentPath, it.key(), **it)) {
            parent->files.remove(name);
            parent->dirs.remove(name);
        }
    }
}

std::function<void()> FileIndex::onFileMoved(std::function<void(const FileMoveEvent &)> handler)
{
    return m_moves.subscribe(std::move(handler));
}

std::function<void()> FileIndex::onFileDeleted(std::function<void(const FileDeleteEvent &)> handler)
{
    return m_deletions.subscribe(std::move(handler));
}

// --- Rescans ----------------------------------------------------------------------------

void FileIndex::handleChange(const FSChange &change)
{
    // Folders whose entries changed are listed one level (plus subfolders the
    // index does not know); subtrees the watcher lost track of are listed deeply.
    QHash<QString, bool> plan;
    for (const QString &folder : change.dirs)
        plan.insert(folder, false);
    for (const QString &folder : change.rescan)
        plan.insert(folder, true);
    if (plan.isEmpty())
        return;

    auto batch = std::make_shared<ScanBatch>();
    batch->remaining = int(plan.size());
    for (auto it = plan.constBegin(); it != plan.constEnd(); ++it) {
        const QString folder = it.key();
        const QSet<QString> known = childDirs(folder);
        m_scanner->coalescedScan(
            folder, it.value(), known,
            [guard = QPointer<FileIndex>(this), batch, folder, renamed = change.renamed,
             deleted = change.deleted](const QList<RawEntry> &entries, bool) {
                if (!guard)
                    return;
                ApplyResult result = guard->applyDir(folder, entries, renamed, deleted);
                batch->removed += result.removed;
                batch->added += result.added;
                batch->deletes += result.deletes;
                guard->touch();
                if (--batch->remaining == 0)
                    guard->reconcileBatch(batch->removed, batch->added, batch->deletes);
            });
    }
}

FileIndex::ApplyResult FileIndex::applyDir(const QString &folder, const QList<RawEntry> &entries,
                                           const QSet<QString> &renamed, const QSet<QString> &deleted)
{
    std::optional<ApplyResult> kept;
    qsizetype keptSize = -1;
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it) {
        if (folder != it.key() && !IndexPaths::isBelow(folder, it.key()))
            continue;
        // An empty listing has nothing to add: it is applied only to a folder
        // the index holds. Otherwise the listing of a folder removed together
        // with its contents (delivered after its parent's listing dropped it)
        // would bring the vanished folder back as an empty node.
        DirNode *node = nodeAt(folder, it.key(), **it, !entries.isEmpty());
        if (!node)
            continue;
        const qsizetype size = node->files.size() + node->dirs.size();
        ApplyResult result = apply(*node, entries, folder, renamed, deleted);
        // With nested roots every tree is updated, but a change is announced
        // once, with the findings of the node that held the most entries.
        if (!kept || size > keptSize) {
            kept = std::move(result);
            keptSize = size;
        }
    }
    return kept ? std::move(*kept) : ApplyResult{};
}

FileIndex::ApplyResult FileIndex::apply(DirNode &node, const QList<RawEntry> &entries, const QString &dirPath,
                                        const QSet<QString> &renamed, const QSet<QString> &deleted)
{
    ApplyResult result;
    const auto full = [&](const QString &name) { return IndexPaths::join(dirPath, name); };

    QHash<QString, FileMeta> newFiles;
    QHash<QString, const RawEntry *> newDirs;
    for (const RawEntry &entry : entries) {
        if (entry.isDirectory)
            newDirs.insert(entry.name, &entry);
        else
            newFiles.insert(entry.name, FileMeta(entry.deviceINode, entry.modified));
    }

    for (auto it = node.files.constBegin(); it != node.files.constEnd(); ++it) {
        if (newFiles.contains(it.key()))
            continue;
        const QString path = full(it.key());
        if (deleted.contains(path))
            result.deletes.append({path, false});
        else if (const auto id = it->deviceINode())
            result.removed.append({path, *id, it->modified(), false, false});
    }
    for (auto it = newFiles.constBegin(); it != newFiles.constEnd(); ++it) {
        const auto id = it->deviceINode();
        if (!id)
            continue;
        const auto old = node.files.constFind(it.key());
        const bool appeared = old == node.files.constEnd()
            || (old->deviceINode() && *old->deviceINode() != *id);
        if (appeared)
            result.added.append({full(it.key()), *id, it->modified(), false, false});
    }
    node.files = std::move(newFiles);

    for (auto it = node.dirs.begin(); it != node.dirs.end();) {
        if (newDirs.contains(it.key())) {
            ++it;
            continue;
        }
        const QString path = full(it.key());
        if (deleted.contains(path))
            result.deletes.append({path, true});
        else if ((*it)->deviceINode)
            result.removed.append({path, *(*it)->deviceINode, (*it)->modified, true, renamed.contains(path)});
        it = node.dirs.erase(it);
    }
    for (const RawEntry &entry : entries) {
        if (!entry.isDirectory || !entry.children)
            continue; // not descended into: the index holds it and it stays
        const NodePtr existing = node.dirs.value(entry.name);
        if (existing && (!existing->deviceINode || !entry.deviceINode || *existing->deviceINode == *entry.deviceINode)) {
            existing->deviceINode = entry.deviceINode;
            existing->modified = entry.modified;
            ApplyResult inner = apply(*existing, *entry.children, full(entry.name), renamed, deleted);
            result.removed += inner.removed;
            result.added += inner.added;
            result.deletes += inner.deletes;
        } else {
            auto fresh = std::make_shared<DirNode>();
            fresh->deviceINode = entry.deviceINode;
            fresh->modified = entry.modified;
            buildSubtree(*fresh, *entry.children);
            node.dirs.insert(entry.name, std::move(fresh));
            if (entry.deviceINode)
                result.added.append({full(entry.name), *entry.deviceINode, entry.modified, true, false});
        }
    }
    return result;
}

void FileIndex::reconcileBatch(const QList<MovePairer::Item> &removed, const QList<MovePairer::Item> &added,
                               const QList<std::pair<QString, bool>> &deletes)
{
    for (const MovePairer::Move &move : m_pairer->reconcile(removed, added)) {
        m_moves.broadcast(move.isDir ? FileMoveEvent::movedDir(move.oldPath, move.newPath)
                                     : FileMoveEvent::moved(move.oldPath, move.newPath));
    }
    for (const auto &[path, isDir] : deletes)
        m_deletions.broadcast(isDir ? FileDeleteEvent::deletedDir(path) : FileDeleteEvent::deleted(path));
}

// --- Queries -----------------------------------------------------------------------------

QSet<QString> FileIndex::resolvedRootSet(const QStringList &roots) const
{
    QSet<QString> resolved;
    for (const QString &root : roots)
        resolved.insert(IndexPaths::resolved(root));
    return resolved;
}

QStringList FileIndex::files(const QStringList &inRoots, bool sorted) const
{
    const QSet<QString> wanted = resolvedRootSet(inRoots);
    QSet<QString> paths;
    std::function<void(const DirNode &, const QString &)> collectLeaves = [&](const DirNode &node,
                                                                              const QString &prefix) {
        for (auto it = node.files.constBegin(); it != node.files.constEnd(); ++it)
            paths.insert(IndexPaths::join(prefix, it.key()));
        for (auto it = node.dirs.constBegin(); it != node.dirs.constEnd(); ++it)
            collectLeaves(**it, IndexPaths::join(prefix, it.key()));
    };
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it) {
        if (wanted.contains(it.key()))
            collectLeaves(**it, it.key());
    }
    QStringList result(paths.begin(), paths.end());
    if (sorted)
        IndexPaths::sortByCodePoint(result);
    return result;
}

FileIndex::Matches FileIndex::matches(const QSet<QString> &names, const QSet<QString> &keys, const Fold &fold,
                                      const QStringList &inRoots) const
{
    Matches result;
    if (names.isEmpty() && keys.isEmpty())
        return result;
    const QSet<QString> wanted = resolvedRootSet(inRoots);
    QHash<QString, QSet<QString>> byName;
    QHash<QString, QSet<QString>> byKey;
    QList<std::pair<const DirNode *, QString>> work;
    for (auto it = m_roots.constBegin(); it != m_roots.constEnd(); ++it) {
        if (wanted.contains(it.key()))
            work.append({it->get(), it.key()});
    }
    while (!work.isEmpty()) {
        const auto [node, prefix] = work.takeLast();
        for (auto it = node->files.constBegin(); it != node->files.constEnd(); ++it) {
            const QString &name = it.key();
            const bool nameHit = !names.isEmpty() && names.contains(name);
            QString key;
            bool keyHit = false;
            if (!keys.isEmpty()) {
                key = fold ? fold(name) : name;
                keyHit = keys.contains(key);
            }
            if (!nameHit && !keyHit)
                continue;
            const QString path = IndexPaths::join(prefix, name);
            if (nameHit)
                byName[name].insert(path);
            if (keyHit)
                byKey[key].insert(path);
        }
        for (auto it = node->dirs.constBegin(); it != node->dirs.constEnd(); ++it)
            work.append({it->get(), IndexPaths::join(prefix, it.key())});
    }
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
        result.byName.insert(it.key(), QStringList(it->begin(), it->end()));
    for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it)
        result.byKey.insert(it.key(), QStringList(it->begin(), it->end()));
    return result;
}

void FileIndex::waitUntilRootsBuilt(const QStringList &roots, std::chrono::milliseconds timeout,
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
    const std::weak_ptr<Wait> weakWait = wait;
    const auto finish = [weakWait] {
        const auto state = weakWait.lock();
        if (!state || state->finished)
            return;
        state->finished = true;
        if (state->cancelSubscription)
            state->cancelSubscription();
        if (state->timer) {
            state->timer->stop();
            state->timer->deleteLater();
        }
        state->completion();
    };
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    wait->timer = timer;
    // The subscription owns the wait; it goes when the subscription is removed.
    wait->cancelSubscription = m_rootBuilds.subscribe([wait, finish](const QString &root) {
        if (wait->finished)
            return;
        wait->pending.remove(IndexPaths::resolved(root));
        if (wait->pending.isEmpty())
            finish();
    });
    connect(timer, &QTimer::timeout, this, finish);
    timer->start(timeout);
}

} // namespace Zorvel
