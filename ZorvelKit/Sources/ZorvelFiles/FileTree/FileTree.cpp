/*
 * Keeps the list of root folders and turns directory listings into sidebar rows. A listing enters
 * as a tree of RawEntry values; rowsFrom and row give each path its registry id and build rows
 * tagged with the root's id, and emitSnapshot hands the result to the handler. A rescan goes
 * through replaceRows, which also carries custom icons over. Background scans find their root
 * again by path when they come back, since the list may have changed in between. The constructor
 * only registers and watches the roots, so their rows stay empty until a listing is merged.
 */
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "ZorvelFiles/PathUtils.h"

#include <QPointer>
#include <QThreadPool>

namespace Zorvel {

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialised.
const Platform::Logger &log()
{
    static const Platform::Logger logger(QString::fromLatin1(Platform::appIdentifier), QStringLiteral("FileTree"));
    return logger;
}

// Counts a folder as well as everything below it: a folder holding two files gives 1 + 2 = 3.
qsizetype countRows(const QList<FileRow> &rows)
{
    qsizetype count = 0;
    for (const FileRow &row : rows)
        count += 1 + (row.children ? countRows(*row.children) : 0);
    return count;
}

// Sizes the registry before a merge. Three entries, one of them a folder with two files, give 3 +
// 2 = 5.
qsizetype countEntries(const QList<RawEntry> &entries)
{
    qsizetype count = entries.size();
    for (const RawEntry &entry : entries)
        count += entry.children ? countEntries(*entry.children) : 0;
    return count;
}

} // namespace

using PathUtils::pathOf;

// A missing scanner is replaced by the shared one; a missing watcher stays null, so code here
// tests it before use.
FileTreePrivate::FileTreePrivate(FileTree *q, FileWatcher *watcher, FileScanner *scanner, FileIndex *index)
    : q(q)
    , m_watcher(watcher)
    , m_scanner(scanner ? scanner : &FileScanner::shared())
    , m_index(index)
{
}

FileTree::FileTree(const QList<QUrl> &rootURLs, FileWatcher *watcher, FileScanner *scanner, FileIndex *index,
                   QObject *parent)
    : QObject(parent)
    , d(std::make_unique<FileTreePrivate>(this, watcher, scanner, index))
{
    d->m_reloadTimer.setTimerType(Qt::PreciseTimer);
    // Single shot: finishReload runs once per start, and a further round needs the timer started
    // again.
    d->m_reloadTimer.setSingleShot(true);
    connect(&d->m_reloadTimer, &QTimer::timeout, this, [this] { d->finishReload(); });
    for (const QUrl &url : rootURLs) {
        const QUrl canonical = PathUtils::canonicalize(url);
        // Two stored roots can come to name one folder (a link, a moved folder):
        // the later one is left out rather than shown twice.
        if (d->rootIndex(pathOf(canonical))) {
            log().error(QStringLiteral("Skipping root %1: it is the same folder as an earlier root")
                            .arg(url.toString()));
            continue;
        }
        d->m_roots.append(*d->makeRoot(url));
    }
    for (const Root &root : std::as_const(d->m_roots))
        d->beginWatching(root.path());
}

FileTree::FileTree(const QUrl &rootURL, FileScanner *scanner)
    : FileTree(QList<QUrl>{rootURL}, nullptr, scanner, nullptr, nullptr)
{
}

FileTree::~FileTree() = default;

const QList<FileTree::Root> &FileTree::roots() const
{
    return d->m_roots;
}

const EntryRegistry &FileTree::registry() const
{
    return d->m_registry;
}

FileScanner *FileTree::scanner() const
{
    return d->m_scanner;
}

void FileTree::setOnEmit(EmitHandler handler)
{
    d->m_onEmit = std::move(handler);
}

bool FileTree::reloadScheduled() const
{
    return d->m_reloadScheduled;
}

std::optional<QString> FileTree::path(EntryID id) const
{
    return d->m_registry.path(id);
}

// Registers the folder's path as a side effect but does not add the root to the list. Callers
// check rootIndex first, so that one folder does not become two sections.
std::optional<FileTree::Root> FileTreePrivate::makeRoot(const QUrl &url)
{
    const QUrl canonical = PathUtils::canonicalize(url);
    Root root;
    root.url = canonical;
    root.folderPath = pathOf(canonical);
    // Security-scoped access has no Linux counterpart and always succeeds, so
    // the URL as handed over is kept as the one the access was started on.
    root.securityScopedURL = url;
    root.rootID = m_registry.id(root.folderPath);
    return root;
}

// Compares strings exactly, so the path must already be canonical. The index holds only until the
// list of roots next changes.
std::optional<qsizetype> FileTreePrivate::rootIndex(const QString &canonicalPath) const
{
    for (qsizetype i = 0; i < m_roots.size(); ++i) {
        if (m_roots[i].path() == canonicalPath)
            return i;
    }
    return std::nullopt;
}

std::optional<QUrl> FileTree::rootURL() const
{
    if (d->m_roots.isEmpty())
        return std::nullopt;
    return d->m_roots.first().url;
}

QList<FileRow> FileTree::rootRows() const
{
    return d->m_roots.isEmpty() ? QList<FileRow>{} : d->m_roots.first().rows;
}

qsizetype FileTree::totalCount() const
{
    // Root folders themselves are not counted, and a file shown under two overlapping roots counts
    // twice.
    qsizetype count = 0;
    for (const Root &root : d->m_roots)
        count += countRows(root.rows);
    return count;
}

void FileTree::setReloadWait(std::chrono::milliseconds maxWait, std::chrono::milliseconds poll)
{
    d->m_reloadMaxWait = maxWait;
    d->m_reloadPoll = poll;
}

void FileTree::teardown()
{
    // The handles are needed to stop the watches, so they are cleared only afterwards. The
    // registry keeps its ids and no snapshot is sent; a background scan that ends later finds no
    // root to fill.
    if (d->m_watcher) {
        for (const FileWatcher::Watch &watch : std::as_const(d->m_watches))
            d->m_watcher->stopWatching(watch);
    }
    d->m_watches.clear();
    d->m_roots.clear();
}

// --- Roots ---------------------------------------------------------------------

void FileTreePrivate::beginWatching(const QString &rootPath)
{
    if (!m_watcher || m_watches.contains(rootPath))
        return;
    // The watcher may still hold the callback after the tree is destroyed; the QPointer is null by
    // then and the change is dropped.
    QPointer<FileTree> weakSelf(q);
    m_watches.insert(rootPath, m_watcher->startWatching(rootPath, [weakSelf](const FSChange &change) {
        if (weakSelf)
            weakSelf->applyFSChange(change);
    }));
}

bool FileTree::addRoot(const QUrl &url)
{
    if (d->rootIndex(pathOf(PathUtils::canonicalize(url))))
        return false;
    Root root = *d->makeRoot(url);
    // Scans on the calling thread, so the call lasts as long as the listing. In return the first
    // snapshot with the new section already has its rows.
    root.rows = d->rowsFrom(FileScanner::scan(root.path(), d->m_scanner ? d->m_scanner->filter() : std::nullopt),
                         root.rootID);
    d->m_roots.append(root);
    emitSnapshot(ApplyMode::animated);
    d->beginWatching(root.path());
    return true;
}

bool FileTree::addRootInBackground(const QUrl &url, std::function<void(std::optional<FileRowID>)> onMerged)
{
    if (d->rootIndex(pathOf(PathUtils::canonicalize(url))))
        return false;
    // The section is shown empty at once and filled by a second snapshot. True therefore means
    // that the root was accepted, not that it has been listed; onMerged is not called if the tree
    // or the root is gone by then.
    const Root root = *d->makeRoot(url);
    d->m_roots.append(root);
    emitSnapshot(ApplyMode::reload);
    d->beginWatching(root.path());
    if (!d->m_scanner)
        return true;

    QPointer<FileTree> weakSelf(this);
    const QString path = root.path();
    d->m_scanner->coalescedScan(path, true, {}, [weakSelf, path, onMerged](const QList<RawEntry> &entries, bool) {
        if (!weakSelf)
            return;
        // Looked up by path, because adding or removing roots during the scan can shift positions.
        const std::optional<qsizetype> index = weakSelf->d->rootIndex(path);
        if (!index)
            return; // removed meanwhile
        Root &target = weakSelf->d->m_roots[*index];
        weakSelf->d->replaceRows(target, entries);
        // Copied before emitting: the handler may change the list of roots, which would leave
        // `target` dangling. QList shares its data, so the copy is cheap.
        const QList<FileRow> rows = target.rows;
        weakSelf->emitSnapshot(ApplyMode::reload);
        if (onMerged)
            onMerged(rows.isEmpty() ? std::nullopt : std::optional<FileRowID>(rows.first().id));
    });
    return true;
}

bool FileTree::removeRoot(const QUrl &url)
{
    const std::optional<qsizetype> index = d->rootIndex(pathOf(PathUtils::canonicalize(url)));
    if (!index)
        return false;
    // A copy, not a reference: the path is still needed after removeAt has destroyed the root.
    const QString path = d->m_roots[*index].path();
    if (const auto watch = d->m_watches.constFind(path); watch != d->m_watches.cend()) {
        if (d->m_watcher)
            d->m_watcher->stopWatching(*watch);
        d->m_watches.erase(watch);
    }
    // Taken out before the overlap test, which would otherwise compare the root with itself.
    d->m_roots.removeAt(*index);

    // Paths still shown under an overlapping root keep their ids.
    const bool overlaps = std::any_of(d->m_roots.cbegin(), d->m_roots.cend(), [&](const Root &other) {
        // Tested both ways: /a may go while /a/b stays, or /a/b may go while /a stays. In either
        // case no id is forgotten.
        return PathUtils::isAtOrBelow(other.path(), path) || PathUtils::isAtOrBelow(path, other.path());
    });
    // Once forgotten, ids are not handed out again, so adding the same folder later gives its
    // paths new ones.
    if (!overlaps)
        d->m_registry.remove({path}, true);
    emitSnapshot(ApplyMode::reload);
    return true;
}

// Leaves the emitting to the caller, so several roots can be merged into one snapshot. Icons of
// entries that are no longer listed are dropped.
void FileTreePrivate::replaceRows(Root &root, const QList<RawEntry> &entries)
{
    // Custom icons live with the entries, not the listing: carry them over by
    // entry id so a rescan does not wipe what the icon loader already put in.
    QHash<EntryID, QString> icons;
    // A std::function rather than a plain lambda, because it has to call itself by name.
    const std::function<void(const QList<FileRow> &)> collect = [&](const QList<FileRow> &rows) {
        for (const FileRow &row : rows) {
            if (row.icon)
                icons.insert(row.id.entryID, *row.icon);
            if (row.children)
                collect(*row.children);
        }
    };
    collect(root.rows);
    // Counts every listed entry as new, so a rescan reserves generously: 1000 known keys and 1000
    // listed entries make room for 2000.
    m_registry.reserve(countEntries(entries));
    // Paths still registered get their old ids back, which is what lets the icons be matched
    // below.
    root.rows = rowsFrom(entries, root.rootID);
    if (icons.isEmpty())
        return;
    const std::function<void(QList<FileRow> &)> restore = [&](QList<FileRow> &rows) {
        for (FileRow &row : rows) {
            if (const auto icon = icons.constFind(row.id.entryID); icon != icons.cend())
                row.icon = *icon;
            if (row.children)
                restore(*row.children);
        }
    };
    restore(root.rows);
}

void FileTree::rescan()
{
    const FileScanner::Filter filter = d->m_scanner ? d->m_scanner->filter() : std::nullopt;
    for (Root &root : d->m_roots)
        d->replaceRows(root, FileScanner::scan(root.path(), filter));
    emitSnapshot(ApplyMode::animated);
}

void FileTree::rescanInBackground(std::function<void(std::chrono::nanoseconds)> onMerged)
{
    // The worker gets copies of the paths and the filter, so it never reads the tree while the GUI
    // thread changes it.
    QStringList paths;
    for (const Root &root : std::as_const(d->m_roots))
        paths.append(root.path());
    const FileScanner::Filter filter = d->m_scanner ? d->m_scanner->filter() : std::nullopt;
    QPointer<FileTree> weakSelf(this);
    QThreadPool::globalInstance()->start([weakSelf, paths, filter, onMerged] {
        QList<std::pair<QString, QList<RawEntry>>> listings;
        for (const QString &path : paths)
            listings.append({path, FileScanner::scan(path, filter)});
        // Queued to the application object's thread, where the rows may be changed. The tree
        // itself may be destroyed during the scan, hence the test inside.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [weakSelf, listings, onMerged] {
            if (!weakSelf)
                return;
            // Started after the scan, so the reported time covers merging and the handler's work,
            // not the disk.
            QElapsedTimer clock;
            clock.start();
            for (const auto &[path, entries] : listings) {
                // Roots removed meanwhile are skipped; roots added meanwhile are not in the
                // listings and keep their rows.
                if (const std::optional<qsizetype> index = weakSelf->d->rootIndex(path))
                    weakSelf->d->replaceRows(weakSelf->d->m_roots[*index], entries);
            }
            weakSelf->emitSnapshot(ApplyMode::reload);
            if (onMerged)
                onMerged(std::chrono::nanoseconds(clock.nsecsElapsed()));
        }, Qt::QueuedConnection);
    });
}

// --- Ids and sections ------------------------------------------------------------

EntryID FileTree::id(const QString &path)
{
    // Registers a path not seen before; existingID looks up without registering.
    return d->m_registry.id(PathUtils::canonicalPath(path));
}

std::optional<EntryID> FileTree::existingID(const QString &path) const
{
    return d->m_registry.existingID(PathUtils::canonicalPath(path));
}

EntryID FileTree::sentinelID(const QString &key)
{
    // isSentinel tells the two kinds of key apart by the leading slash alone, so a path let in
    // here would pass for a file. qFatal ends the program.
    if (key.startsWith(u'/'))
        qFatal("FileTree: the path \"%s\" was passed as a sentinel key", qPrintable(key));
    return d->m_registry.id(key);
}

bool FileTree::isSentinel(EntryID id) const
{
    const std::optional<QString> key = d->m_registry.path(id);
    return key && !key->startsWith(u'/');
}

bool FileTree::isRootSection(const QVariant &sectionID) const
{
    // Section ids are the root paths as QString, set in snapshot(). Values of another type are
    // turned down even if they could be converted to a string.
    if (sectionID.metaType() != QMetaType::fromType<QString>())
        return false;
    return d->rootIndex(sectionID.toString()).has_value();
}

std::optional<EntryID> FileTree::mostSpecificRootID(const QString &path) const
{
    const Root *best = PathUtils::mostSpecificRoot(PathUtils::canonicalPath(path), d->m_roots, &Root::path);
    return best ? std::optional<EntryID>(best->rootID) : std::nullopt;
}

// --- Queries ---------------------------------------------------------------------

QList<FileTree::FolderInfo> FileTree::allFolders() const
{
    // Lists each parent before its subfolders. The roots themselves are left out, and a folder
    // reached through two roots appears once.
    QList<FolderInfo> result;
    QSet<QString> seen;
    const std::function<void(const QList<FileRow> &)> walk = [&](const QList<FileRow> &rows) {
        for (const FileRow &row : rows) {
            if (!row.isDirectory)
                continue;
            const std::optional<QString> path = d->m_registry.path(row.id.entryID);
            if (path && !seen.contains(*path)) {
                seen.insert(*path);
                result.append({row.name, *path});
            }
            if (row.children)
                walk(*row.children);
        }
    };
    for (const Root &root : d->m_roots)
        walk(root.rows);
    return result;
}

std::optional<QList<FileRow>> FileTree::children(const QString &folderPath)
{
    for (qsizetype i = 0; i < d->m_roots.size(); ++i) {
        // The first root that has the folder answers. The callback only copies the rows out and
        // edits nothing.
        std::optional<QList<FileRow>> found;
        if (d->withChildren(folderPath, i, [&](QList<FileRow> &rows) { found = rows; }))
            return found;
    }
    return std::nullopt;
}

FileTree::Snapshot FileTree::snapshot() const
{
    Snapshot snapshot(QList<TreeSection<FileRow>>{}, Snapshot::member(&FileRow::children));
    for (const Root &root : d->m_roots) {
        const QString title = PathUtils::lastPathComponent(root.path()).toString();
        // The root's path is the section id that isRootSection later looks up, so the two must
        // stay in step. Rows are shared, not deep-copied.
        snapshot.appendSection(TreeSection<FileRow>{QVariant(root.path()), title, QVariant(root.path()),
                                                    std::nullopt, root.rows});
    }
    return snapshot;
}

void FileTree::emitSnapshot(ApplyMode mode)
{
    // Without a handler the snapshot is not even built.
    if (d->m_onEmit)
        d->m_onEmit(snapshot(), mode);
}

// --- Building rows -------------------------------------------------------------

FileRow FileTreePrivate::row(const RawEntry &entry, EntryID root)
{
    FileRow row;
    // The folder is registered before its children, so on a first listing its id is lower than
    // theirs.
    row.id = FileRowID{m_registry.id(entry.path), root};
    row.name = entry.name;
    row.isDirectory = entry.isDirectory;
    row.modified = entry.modified;
    // An empty list is kept as an empty list, so an empty folder stays distinct from a file, which
    // has none.
    if (entry.children)
        row.children = rowsFrom(*entry.children, root);
    return row;
}

QList<FileRow> FileTreePrivate::rowsFrom(const QList<RawEntry> &entries, EntryID root)
{
    QList<FileRow> rows;
    rows.reserve(entries.size());
    for (const RawEntry &entry : entries)
        rows.append(row(entry, root));
    return rows;
}

// Changes only the root half of each id: entry 7 under root 0 becomes entry 7 under root 3, as do
// its children. Names and icons stay, and the given row is not altered.
FileRow FileTreePrivate::reRooted(const FileRow &row, EntryID root)
{
    FileRow copy = row;
    copy.id.root = root;
    if (copy.children) {
        for (FileRow &child : *copy.children)
            child = reRooted(child, root);
    }
    return copy;
}

} // namespace Zorvel
