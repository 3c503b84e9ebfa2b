// Workspace benchmark.
//   workspace [--data FOLDER]   opens three workspaces (one window's list) over the
//                               same root of 100,000 entries and reports the inotify
//                               watches placed and the memory each workspace costs;
//                               `find -type d` counts the folders for comparison.
#include "BenchTiming.h"
#include "SyntheticTree.h"

#include "ZorvelWorkspaceViews/WorkspaceTree.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "Platform/WatchLimit.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

using namespace Zorvel;

namespace {

// Runs the event loop until every tree has listed its root and the counts stay put.
void waitForScans(const QList<WorkspaceTree *> &trees)
{
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    // No sum can equal -1, so the first pass always records a total and starts the quiet period
    // afresh, even when the trees still hold nothing.
    qsizetype last = -1;
    // After 120 s the wait ends without a word, and the caller measures whatever has been listed
    // by then.
    while (clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        qsizetype total = 0;
        for (const WorkspaceTree *tree : trees)
            total += tree->fileTree().totalCount();
        if (total != last) {
            last = total;
            quiet.restart();
        } else if (total > 0 && quiet.elapsed() > 1000) {
            return;
        }
    }
}

// Counts the lines find prints, one per folder with the root included. If find cannot start there
// is no output and the result is 0.
int folderCount(const QString &root)
{
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("d")});
    find.waitForFinished(-1);
    return int(find.readAllStandardOutput().count('\n'));
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QString dataFolder = Bench::defaultDataFolder();
    if (arguments.size() >= 3 && arguments[1] == QLatin1String("--data"))
        dataFolder = QDir(arguments[2]).absolutePath();
    const QString root = Bench::ensureSyntheticTree(dataFolder + QStringLiteral("/tree-bench"), 100000, 5000);

    // The schema is migrated before the stores below are built on this database.
    auto database = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    ZorvelDatabase::registerMigrations(migrator);
    migrator.migrate(*database);
    BookmarkStore bookmarks(database, nullptr);
    WorkspaceStore store(database, &bookmarks, {QUrl::fromLocalFile(root)});
    const QList<QUrl> roots{QUrl::fromLocalFile(root)};
    store.addSpace(QUuid::createUuid(), QStringLiteral("Second"), Space::defaultIcon(), roots);
    store.addSpace(QUuid::createUuid(), QStringLiteral("Third"), Space::defaultIcon(), roots);

    // Opened one after another, as a window's list does, over the process's one
    // watcher and index: the first workspace also pays for the shared index.
    FileIndex &index = FileIndex::shared();
    // Taken before the first tree exists, so that the later difference holds only watches placed
    // while the trees open.
    const int watchesBefore = Platform::WatchLimit::processWatchCount();
    // Entry 0 is the baseline and entry i the reading after the i-th workspace, so three
    // workspaces give four entries.
    QList<qint64> resident{Bench::residentBytes()};
    std::vector<std::unique_ptr<WorkspaceTree>> trees;
    QElapsedTimer clock;
    clock.start();
    for (const Space &space : store.spaces()) {
        trees.push_back(std::make_unique<WorkspaceTree>(space.id, space.roots, FileWatcher::shared(), &index,
                                                        database, &bookmarks));
        // Settling here charges a scan's memory to its own workspace. The quiet second that ends
        // each wait is part of openMs: at least 3000 ms for three.
        waitForScans({trees.back().get()});
        resident.append(Bench::residentBytes());
    }
    const double openMs = double(clock.elapsed());
    const int watches = Platform::WatchLimit::processWatchCount() - watchesBefore;
    const int folders = folderCount(root);

    const auto mib = [](qint64 bytes) { return double(bytes) / (1024 * 1024); };
    Bench::printValue("workspace.count", double(trees.size()), "workspaces");
    Bench::printValue("workspace.entries_per_tree", double(trees.front()->fileTree().totalCount()), "entries");
    Bench::printValue("workspace.open_all", openMs, "ms");
    Bench::printValue("workspace.inotify_watches", double(watches), "watches");
    Bench::printValue("workspace.find_folders", double(folders), "folders");
    // With 5,000 folders, 5,000 watches give 1 and 15,000 give 3, as if each of three workspaces
    // placed its own. A folder count of 0 prints 0 instead of dividing.
    Bench::printValue("workspace.watches_per_folder_ratio", folders ? double(watches) / folders : 0, "x");
    Bench::printValue("workspace.memory_first", mib(resident[1] - resident[0]), "MiB");
    for (size_t i = 2; i < size_t(resident.size()); ++i) {
        const std::string name = "workspace.memory_workspace_" + std::to_string(i);
        Bench::printValue(name.c_str(), mib(resident[i] - resident[i - 1]), "MiB");
    }
    // A mean that includes the first workspace's index: growths of 90, 10 and 10 MiB give 110 / 3,
    // about 36.7.
    Bench::printValue("workspace.memory_per_workspace", mib(resident.back() - resident.front()) / double(trees.size()),
                      "MiB");
    for (const auto &tree : trees)
        tree->teardown();
    return 0;
}
