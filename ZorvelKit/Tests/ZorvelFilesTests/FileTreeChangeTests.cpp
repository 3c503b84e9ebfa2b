#include "FileTreeTestSupport.h"
#include "FileTreeTests.h"

#include <QMutex>
#include <QTest>
#include <QWaitCondition>

using namespace Zorvel;
using namespace FileTreeTestSupport;

namespace {

// A scanner over the real disk that records every listing, and holds the listings of
// folders of the names given until the test lets them go (every one at its end).
struct RecordingScanner {
    struct Call {
        QString directory;
        bool deep;
        friend bool operator==(const Call &, const Call &) = default;
    };
    struct Shared {
        QMutex mutex;
        QWaitCondition letGo;
        QList<Call> calls;
        QSet<QString> held;
        int finished = 0;
    };
    FileScanner scanner;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    explicit RecordingScanner(const QSet<QString> &heldByName = {})
    {
        shared->held = heldByName;
        const FileScanner::ScanFunction listing = FileScanner::defaultScanFunction();
        scanner.setScanFunction([shared = shared, listing](const QString &directory, const QSet<QString> &known, bool deep,
                                                           const FileScanner::Filter &filter) {
            {
                QMutexLocker lock(&shared->mutex);
                shared->calls.append({directory, deep});
                while (shared->held.contains(directory.section(u'/', -1)))
                    shared->letGo.wait(&shared->mutex);
            }
            auto listed = listing(directory, known, deep, filter);
            QMutexLocker lock(&shared->mutex);
            ++shared->finished;
            return listed;
        });
    }
    ~RecordingScanner() { letGo(); }
    // Lets the listings held go on (all of them when no name is given).
    void letGo(const QString &name = {})
    {
        QMutexLocker lock(&shared->mutex);
        if (name.isEmpty())
            shared->held.clear();
        else
            shared->held.remove(name);
        shared->letGo.wakeAll();
    }
    QList<Call> recorded() const
    {
        QMutexLocker lock(&shared->mutex);
        return shared->calls;
    }
    // How many listings have ended.
    int finished() const
    {
        QMutexLocker lock(&shared->mutex);
        return shared->finished;
    }
};

void setModificationTime(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

FSChange dirsChange(const QSet<QString> &dirs, const QSet<QString> &touched = {}, const QSet<QString> &rescan = {})
{
    return FSChange(touched, dirs, rescan, {}, {});
}

} // namespace

void FileTreeChangeTests::touchedDatesEmitAtOnce()
{
    RecordingScanner recording;
    LoadedTree fixture({"d/x.md", "d/y.md"}, {""}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;

    const QDateTime later = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
    setModificationTime(top.path("d/x.md"), later);
    tree.applyFSChange(dirsChange({}, {top.path("d/x.md")}));
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});
    QCOMPARE(rowAt(tree, top.path("d/x.md"))->modified, later);

    // Unchanged dates and unknown paths emit nothing.
    tree.applyFSChange(dirsChange({}, {top.path("d/x.md"), top.path("d/unknown.md")}));
    QCOMPARE(emissions.count(), 1);

    // A file gone before its date is read loses its date.
    QVERIFY(QFile::remove(top.path("d/y.md")));
    tree.applyFSChange(dirsChange({}, {top.path("d/y.md")}));
    QCOMPARE(emissions.count(), 2);
    QCOMPARE(rowAt(tree, top.path("d/y.md"))->modified, std::nullopt);
    QTest::qWait(20);
    QVERIFY(recording.recorded().isEmpty());
    QVERIFY(!tree.reloadScheduled());
}

void FileTreeChangeTests::changedFoldersEmitOnceAfterTheirListings()
{
    RecordingScanner recording;
    LoadedTree fixture({"a/x.md", "b/"}, {""}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;

    const QDateTime later = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
    setModificationTime(top.path("a/x.md"), later);
    top.make({"a/new.md", "b/sub/deep.md"});
    tree.applyFSChange(dirsChange({top.path("a"), top.path("b")}, {top.path("a/x.md")}));
    QCOMPARE(rowAt(tree, top.path("a/x.md"))->modified, later);
    QCOMPARE(emissions.count(), 0);

    QTRY_COMPARE(emissions.count(), 1);
    QTest::qWait(30);
    QCOMPARE(emissions.modes, QList<ApplyMode>{ApplyMode::animated});
    const FileTree::Snapshot &snapshot = emissions.snapshots.first();
    const QList<FileRow> a = *snapshot.children(snapshot.sections[0].items[0]);
    QCOMPARE(names(a), (QStringList{"new.md", "x.md"}));
    QCOMPARE(a[1].modified, later);
    // The new subfolder came with its whole subtree.
    QCOMPARE(names(*tree.children(top.path("b/sub"))), QStringList{"deep.md"});
    QVERIFY(!tree.reloadScheduled());
}

void FileTreeChangeTests::rescansAreReducedToTopmostFolders()
{
    RecordingScanner recording;
    LoadedTree fixture({"a/b/", "c/d/"}, {""}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;

    tree.applyFSChange(dirsChange({top.path("a"), top.path("c")}, {}, {top.path("a/b"), top.path("a")}));
    QTRY_COMPARE(emissions.count(), 1);
    QList<RecordingScanner::Call> calls = recording.recorded();
    std::sort(calls.begin(), calls.end(), [](const auto &x, const auto &y) { return x.directory < y.directory; });
    QCOMPARE(calls, (QList<RecordingScanner::Call>{{top.path("a"), true}, {top.path("c"), false}}));
}

void FileTreeChangeTests::listingsMergeIntoEveryRootHoldingTheFolder()
{
    RecordingScanner recording;
    LoadedTree fixture({"d/x.md"}, {"", "d"}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;

    top.make({"d/new.md"});
    QVERIFY(QFile::remove(top.path("d/x.md")));
    tree.applyFSChange(dirsChange({top.path("d")}));
    QTRY_COMPARE(emissions.count(), 1);
    QTest::qWait(30);
    QCOMPARE(emissions.count(), 1);
    QCOMPARE(names(*rowAt(tree, top.path("d"), 0)->children), QStringList{"new.md"});
    QCOMPARE(names(tree.roots()[1].rows), QStringList{"new.md"});
    QCOMPARE(tree.roots()[1].rows[0].id.root, tree.roots()[1].rootID);
    QCOMPARE(rowAt(tree, top.path("d/new.md"), 0)->id.entryID, tree.roots()[1].rows[0].id.entryID);
}

void FileTreeChangeTests::listingOutsideEveryRootStillEmits()
{
    Folder elsewhere;
    RecordingScanner recording;
    LoadedTree fixture({"x.md"}, {""}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;
    tree.applyFSChange(dirsChange({elsewhere.root()}));
    QTRY_COMPARE(emissions.count(), 1);
    QCOMPARE(names(tree.rootRows()), QStringList{"x.md"});
}

void FileTreeChangeTests::reloadWaitIsBounded()
{
    RecordingScanner recording({"soon", "slow"});
    LoadedTree fixture({"quick/", "soon/", "slow/"}, {""}, &recording.scanner);
    auto &[top, scanner, tree, emissions] = fixture;

    // Listings arriving while the reload waits join its snapshot: "soon" is let go once
    // "quick" is in, and the wait is longer than any test runs.
    tree.setReloadWait(std::chrono::hours(1), std::chrono::milliseconds(5));
    top.make({"quick/q.md", "soon/s.md"});
    tree.applyFSChange(dirsChange({top.path("quick"), top.path("soon")}));
    QTRY_COMPARE_WITH_TIMEOUT(recording.finished(), 1, 600000);
    recording.letGo(QStringLiteral("soon"));
    QTRY_COMPARE_WITH_TIMEOUT(emissions.count(), 1, 600000);
    QCOMPARE(names(*tree.children(top.path("quick"))), QStringList{"q.md"});
    QCOMPARE(names(*tree.children(top.path("soon"))), QStringList{"s.md"});

    // A listing that outlasts the wait does not hold the snapshot back: "slow" is held
    // until the snapshot without it is out, and comes in one of its own.
    emissions.clear();
    tree.setReloadWait(std::chrono::milliseconds(50), std::chrono::milliseconds(5));
    top.make({"quick/q2.md", "slow/w.md"});
    tree.applyFSChange(dirsChange({top.path("quick"), top.path("slow")}));
    QTRY_COMPARE_WITH_TIMEOUT(emissions.count(), 1, 600000);
    QCOMPARE(names(*tree.children(top.path("quick"))), (QStringList{"q.md", "q2.md"}));
    QVERIFY(tree.children(top.path("slow"))->isEmpty());
    recording.letGo(QStringLiteral("slow"));
    QTRY_COMPARE_WITH_TIMEOUT(emissions.count(), 2, 600000);
    QCOMPARE(names(*tree.children(top.path("slow"))), QStringList{"w.md"});
}

void FileTreeChangeTests::releasedTreeDropsItsListings()
{
    Folder top;
    top.make({"d/"});
    RecordingScanner recording({"d"});
    Emissions emissions;
    {
        FileTree tree({top.url()}, nullptr, &recording.scanner);
        tree.rescan();
        emissions.attach(tree);
        emissions.clear();
        tree.applyFSChange(dirsChange({top.path("d")}));
        QTRY_COMPARE_WITH_TIMEOUT(recording.recorded().size(), 1, 600000);
    }
    // The listing ends after the tree is gone, and its result comes to nobody.
    recording.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(recording.finished(), 1, 600000);
    QTest::qWait(100);
    QCOMPARE(emissions.count(), 0);
}

void FileTreeChangeTests::outsideChangesArriveThroughTheWatcher()
{
    FileWatcher watcher(std::chrono::milliseconds(20));
    LoadedTree fixture({"d/x.md"}, {"", "d"}, nullptr, &watcher);
    auto &[top, scanner, tree, emissions] = fixture;

    top.make({"d/outside.md"});
    // The listing lands in the tree at once and is announced from the event loop a
    // moment later: wait for the announcement, not only for the rows.
    QTRY_VERIFY(tree.roots()[1].rows.size() == 2 && !tree.reloadScheduled());
    QCOMPARE(names(*rowAt(tree, top.path("d"), 0)->children), (QStringList{"outside.md", "x.md"}));
    QVERIFY(!emissions.modes.isEmpty());
    QCOMPARE(emissions.modes.last(), ApplyMode::animated);
    tree.teardown();
}
