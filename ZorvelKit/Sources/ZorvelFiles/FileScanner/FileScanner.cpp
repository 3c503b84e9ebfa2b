/*
 * Passes synchronous listings on to DirectoryListing and merges asynchronous requests for the same
 * folder. coalescedScan stores a request and posts process to the event loop; process takes the
 * whole batch, runs the scan function on the global pool and posts the result back, where the
 * receivers are called and process runs again for requests that came in meanwhile. The request
 * tables have no lock and belong to the scanner's own thread.
 */
#include "ZorvelFiles/FileScanner/FileScanner.h"

#include "ZorvelFiles/FileScanner/DirectoryListing.h"

#include <QPointer>
#include <QThreadPool>

namespace Zorvel {

namespace {

// Points into the caller's optional, so it is valid only as long as that object.
const FileFilter *pointer(const FileScanner::Filter &filter)
{
    return filter ? &*filter : nullptr;
}

} // namespace

FileScanner::FileScanner(QObject *parent)
    : QObject(parent)
    , m_scanFn(defaultScanFunction())
{
}

FileScanner::~FileScanner() = default;

FileScanner &FileScanner::shared()
{
    // Lives for the whole process.
    static FileScanner *instance = new FileScanner;
    return *instance;
}

FileScanner::ScanFunction FileScanner::defaultScanFunction()
{
    // A deep scan ignores `known` and descends into every subdirectory.
    return [](const QString &directory, const QSet<QString> &known, bool deep, const Filter &filter) {
        return deep ? scan(directory, filter) : list(directory, known, filter);
    };
}

QList<RawEntry> FileScanner::scan(const QString &directory, const Filter &filter)
{
    return DirectoryListing::listDeep(directory, {}, pointer(filter));
}

QList<RawEntry> FileScanner::list(const QString &directory, const QSet<QString> &known, const Filter &filter)
{
    return DirectoryListing::listDeep(directory, known, pointer(filter));
}

std::optional<QList<RawEntry>> FileScanner::list(const QString &directory, const Filter &filter)
{
    return DirectoryListing::listBulk(directory, pointer(filter));
}

QList<RawEntry> FileScanner::listWithFileManager(const QString &directory, const Filter &filter)
{
    return DirectoryListing::listWithFileManager(directory, pointer(filter));
}

void FileScanner::coalescedScan(const QString &directory, bool deep, const QSet<QString> &known,
                                Delivery deliver)
{
    // One deep request makes the next scan of this folder deep for the whole batch.
    if (deep)
        m_deepDirs.insert(directory);
    // Stored before the in-flight check, so a running cycle finds it when it calls process again.
    m_pending[directory].append(Request{known, std::move(deliver)});
    if (m_inFlight.contains(directory))
        return;
    m_inFlight.insert(directory);
    // Runs after the current GUI-thread work, so requests made until then join the batch.
    QMetaObject::invokeMethod(this, [this, directory] { process(directory); }, Qt::QueuedConnection);
}

void FileScanner::process(const QString &directory)
{
    QList<Request> batch = m_pending.take(directory);
    // The cycle ends only here; until then the folder stays in flight and new requests post
    // nothing.
    if (batch.isEmpty()) {
        m_inFlight.remove(directory);
        return;
    }
    const bool deep = m_deepDirs.remove(directory);

    // A child directory counts as known only when every requester knows it.
    QSet<QString> known;
    if (!deep) {
        known = batch.first().known;
        // With {a, b} and {b, c} only b stays known; a and c are listed in full because one
        // requester lacks each.
        for (qsizetype i = 1; i < batch.size() && !known.isEmpty(); ++i)
            known.intersect(batch[i].known);
    }

    // Scan function and filter are copied, so changing them on the scanner affects only later
    // scans.
    QThreadPool::globalInstance()->start(
        [guard = QPointer<FileScanner>(this), scanFn = m_scanFn, filter = m_filter, directory, known,
         deep, batch = std::move(batch)]() mutable {
            QList<RawEntry> entries = scanFn(directory, known, deep, filter);
            if (!guard)
                return;
            QMetaObject::invokeMethod(
                guard.data(),
                [guard, directory, deep, entries = std::move(entries), batch = std::move(batch)]() mutable {
                    // A receiver may request this folder again; that request waits in m_pending
                    // for the process call below.
                    for (const Request &request : batch)
                        request.deliver(entries, deep);
                    // Freeing a deep listing is a good part of its cost; unless a
                    // receiver kept it, that happens on a worker thread.
                    QThreadPool::globalInstance()->start([doomed = std::move(entries)] {});
                    if (guard)
                        guard->process(directory);
                },
                Qt::QueuedConnection);
        });
}

} // namespace Zorvel
