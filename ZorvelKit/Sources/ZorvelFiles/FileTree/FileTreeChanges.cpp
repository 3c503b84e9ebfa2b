// Following the roots' change batches: dates patched in place, changed folders
// listed again and merged, one coalesced reload per burst.
#include "ZorvelFiles/FileTree/FileTree_p.h"

#include "ZorvelFiles/PathUtils.h"

#include <QFile>

#include <sys/stat.h>

namespace Zorvel {

namespace {

// The content modification date as the scanner reads it; none when unreadable.
std::optional<QDateTime> modificationDate(const QString &path)
{
    struct stat info;
    // lstat does not follow links, so a link gives its own date and a missing path gives none.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // A stamp of exactly zero counts as no date, not as 1970.
    if (info.st_mtim.tv_sec == 0 && info.st_mtim.tv_nsec == 0)
        return std::nullopt;
    // Nanoseconds are cut to whole milliseconds: 5 s and 123456789 ns give 5000 + 123 = 5123.
    return QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC);
}

} // namespace

void FileTree::applyFSChange(const FSChange &change)
{
    const bool datesChanged = setModified(change.touched);

    QSet<QString> rescanSet;
    // Folders below another rescanned folder are dropped, since the deep listing of the upper one
    // covers them.
    if (!change.rescan.isEmpty()) {
        QList<QUrl> urls;
        for (const QString &path : change.rescan)
            urls.append(QUrl::fromLocalFile(path));
        for (const QUrl &url : d->ancestorsOnly(urls))
            rescanSet.insert(PathUtils::pathOf(url));
    }
    // A folder in both sets gets the deep listing alone.
    for (const QString &folder : change.dirs) {
        if (!rescanSet.contains(folder))
            requestListing(folder, false);
    }
    for (const QString &folder : std::as_const(rescanSet))
        requestListing(folder, true);

    // With folders to list, the patched dates go out in the snapshot that ends the burst; emitting
    // here too would send one more.
    if (datesChanged && change.dirs.isEmpty() && change.rescan.isEmpty())
        emitSnapshot(ApplyMode::animated);
}

bool FileTree::setModified(const QSet<QString> &touched)
{
    // Grouped by parent folder, so the rows of a folder are walked once per root however many of
    // its entries were touched.
    QHash<QString, QHash<EntryID, std::optional<QDateTime>>> datesByFolder;
    for (const QString &path : touched) {
        const std::optional<EntryID> id = d->m_registry.existingID(PathUtils::canonicalPath(path));
        if (!id)
            continue;
        const std::optional<QString> registered = d->m_registry.path(*id);
        if (!registered)
            continue;
        // The registered path is used from here on, because rows are looked up by the registry's
        // spelling, not the batch's.
        datesByFolder[PathUtils::parentPath(*registered)].insert(*id, modificationDate(*registered));
    }
    if (datesByFolder.isEmpty())
        return false;

    bool changed = false;
    for (auto folder = datesByFolder.cbegin(); folder != datesByFolder.cend(); ++folder) {
        const auto &dates = folder.value();
        d->forEachRootContaining(folder.key(), [&](qsizetype index) {
            d->withChildren(folder.key(), index, [&](QList<FileRow> &rows) {
                for (FileRow &row : rows) {
                    const auto date = dates.constFind(row.id.entryID);
                    // An equal date is left alone, so a touch that changes nothing causes no
                    // snapshot.
                    if (date != dates.cend() && row.modified != *date) {
                        row.modified = *date;
                        changed = true;
                    }
                }
            });
        });
    }
    return changed;
}

void FileTree::requestListing(const QString &folderPath, bool deep)
{
    if (!d->m_scanner)
        return;
    const QSet<QString> known = deep ? QSet<QString>{} : d->currentChildDirPaths(folderPath);
    // Counted up before the scan starts and down in deliverListing; finishReload waits on this
    // count.
    ++d->m_listingsInFlight;
    QPointer<FileTree> weakSelf(this);
    // The callback may come after the tree is gone, hence the weak pointer and the path captured
    // by value.
    d->m_scanner->coalescedScan(folderPath, deep, known,
                             [weakSelf, folderPath](const QList<RawEntry> &entries, bool deliveredDeep) {
                                 if (weakSelf)
                                     weakSelf->d->deliverListing(folderPath, entries, deliveredDeep);
                             });
}

void FileTreePrivate::deliverListing(const QString &folderPath, const QList<RawEntry> &entries, bool deep)
{
    --m_listingsInFlight;
    forEachRootContaining(folderPath, [&](qsizetype index) {
        const EntryID root = m_roots[index].rootID;
        withChildren(folderPath, index, [&](QList<FileRow> &rows) {
            // The depth the scanner reports picks the merge, not the one requested.
            rows = deep ? mergeChildrenDeep(rows, entries, root) : mergeChildren(rows, entries, root);
        });
    });
    q->scheduleReload();
}

void FileTree::scheduleReload()
{
    // Later calls in a burst join the pending reload and leave its clock alone, so the longest
    // wait counts from the first.
    if (d->m_reloadScheduled)
        return;
    d->m_reloadScheduled = true;
    d->m_reloadClock.start();
    // The first check runs from the event loop, like a freshly started task.
    d->m_reloadTimer.start(0);
}

void FileTreePrivate::finishReload()
{
    // Wait a little for listings still running, so a burst ends in one snapshot.
    const auto waited = std::chrono::milliseconds(m_reloadClock.elapsed());
    if (m_listingsInFlight > 0 && waited < m_reloadMaxWait) {
        m_reloadTimer.start(m_reloadPoll);
        return;
    }
    m_reloadTimer.stop();
    m_reloadScheduled = false;
    q->emitSnapshot(ApplyMode::animated);
}

} // namespace Zorvel
