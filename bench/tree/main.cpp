// File tree benchmark.
//   tree [--data FOLDER]   opens a root of 100,000 entries in a file tree and
//                          expands every folder, then applies 1,000 outside
//                          changes; `find` lists the same root for comparison.
#include "BenchTiming.h"
#include "SyntheticTree.h"

#include "ZorvelFiles/FileTree/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

using namespace Zorvel;

namespace {

constexpr int changeCount = 1000;
const QString changePrefix = QStringLiteral("bench-change-");

// Runs the event loop until `done` holds (or a minute has passed).
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Reads every folder's children through the snapshot, as an outline view that
// expands everything does; returns the number of rows seen.
qsizetype expandAll(const FileTree::Snapshot &snapshot, const QList<FileRow> &rows)
{
    qsizetype count = rows.size();
    for (const FileRow &row : rows) {
        if (const std::optional<QList<FileRow>> children = snapshot.resolvedChildren(row))
            count += expandAll(snapshot, *children);
    }
    return count;
}

QStringList folders(const QString &root)
{
    QStringList result;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << it.next();
    result.sort();
    return result;
}

void removeLeftoverChanges(const QString &root)
{
    QDirIterator it(root, {changePrefix + u'*'}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString dataFolder = Bench::defaultDataFolder();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--data"))
        dataFolder = QDir(arguments[2]).absolutePath();
    // A tree of its own: the outside changes write into it.
    const QString root = Bench::ensureSyntheticTree(dataFolder + QStringLiteral("/tree-bench"), 100000, 5000);
    removeLeftoverChanges(root);

    const double find = Bench::timeProcess(QStringLiteral("find"), {root}, 3);
    Bench::printValue("tree.find_listing", find * 1000, "ms");

    // Opening: the background listing, then the main-thread merge that builds
    // the rows and hands out the first snapshot. Best of five fresh trees.
    FileScanner scanner;
    constexpr int openRuns = 5;
    double openMs = 0;
    double firstSnapshotMs = 0;
    for (int run = 0; run < openRuns; ++run) {
        FileTree fresh(QList<QUrl>{QUrl::fromLocalFile(root)}, nullptr, &scanner);
        QElapsedTimer open;
        open.start();
        std::optional<std::chrono::nanoseconds> cost;
        fresh.rescanInBackground([&](std::chrono::nanoseconds merged) { cost = merged; });
        waitFor([&] { return cost.has_value(); });
        const double elapsed = double(open.nsecsElapsed()) / 1e6;
        const double merge = double(cost->count()) / 1e6;
        openMs = run == 0 ? elapsed : std::min(openMs, elapsed);
        firstSnapshotMs = run == 0 ? merge : std::min(firstSnapshotMs, merge);
    }

    FileTree tree(QList<QUrl>{QUrl::fromLocalFile(root)}, nullptr, &scanner);
    FileTree::Snapshot last;
    int emissions = 0;
    tree.setOnEmit([&](const FileTree::Snapshot &snapshot, ApplyMode) {
        last = snapshot;
        ++emissions;
    });
    bool opened = false;
    tree.rescanInBackground([&](std::chrono::nanoseconds) { opened = true; });
    waitFor([&] { return opened; });
    Bench::printValue("tree.entries", double(tree.totalCount()), "entries");
    Bench::printValue("tree.open", openMs, "ms");
    Bench::printValue("tree.first_snapshot_after_scan", firstSnapshotMs, "ms");
    Bench::printValue("tree.ratio_open_to_find", openMs / (find * 1000), "x");

    QElapsedTimer expand;
    expand.start();
    qsizetype expanded = 0;
    for (const TreeSection<FileRow> &section : last.sections)
        expanded += expandAll(last, last.resolvedItems(section));
    Bench::printValue("tree.expand_all", double(expand.nsecsElapsed()) / 1e6, "ms");
    Bench::printValue("tree.expanded_rows", double(expanded), "rows");

    // Outside changes: new files spread over the folders, reported the way the
    // watcher reports them (the parent folder of each), in one burst.
    const QStringList allFolders = folders(root);
    QSet<QString> changedDirs;
    for (int i = 0; i < changeCount; ++i) {
        const QString folder = allFolders[(qsizetype(i) * 7919) % allFolders.size()];
        QFile file(folder + u'/' + changePrefix + QString::number(i) + QStringLiteral(".md"));
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        changedDirs.insert(folder);
    }
    const int before = emissions;
    QElapsedTimer changes;
    changes.start();
    for (const QString &folder : std::as_const(changedDirs))
        tree.applyFSChange(FSChange({}, {folder}, {}, {}, {}));
    // The burst ends when its last listing is merged and the reload has emitted.
    waitFor([&] { return emissions > before && !tree.reloadScheduled(); });
    const qsizetype expected = expanded + changeCount;
    waitFor([&] { return tree.totalCount() >= expected && !tree.reloadScheduled(); });
    Bench::printValue("tree.outside_changes", double(changes.nsecsElapsed()) / 1e6, "ms");
    Bench::printValue("tree.outside_change_folders", double(changedDirs.size()), "folders");
    Bench::printValue("tree.emissions_for_changes", double(emissions - before), "snapshots");
    Bench::printValue("tree.entries_after_changes", double(tree.totalCount()), "entries");

    removeLeftoverChanges(root);
    return 0;
}
