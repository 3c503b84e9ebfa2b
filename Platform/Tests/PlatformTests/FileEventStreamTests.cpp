/*
 * Runs FileEventStream over real temporary folders and checks which paths, flags and watch counts
 * come out. A test starts the stream, changes files, and lets the event loop carry the batches
 * into a Recorder, which merges the flags of each path. Delivery needs that loop, so results are
 * awaited with the QTRY macros, and changes made in a row without waiting are all in place before
 * the stream can react. The mask table needs no folder at all, and the last test covers roots that
 * cannot be watched.
 */
#include "FileEventStreamTests.h"

#include "Platform/FileEventStream.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/inotify.h>
#include <thread>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

// Records every batch a stream delivers, with the merged flags seen per path.
struct Recorder {
    QList<QStringList> batches;
    // Milliseconds since the recorder was built, one entry for each batch at the same index.
    QList<qint64> batchTimes;
    // Flags are only ever added here, so a match may combine bits from several events and batches.
    QHash<QString, quint32> seen;
    QElapsedTimer clock;

    // The connection keeps a pointer to this object, so a Recorder must stay where it was built
    // and must exist before the changes it is to see.
    explicit Recorder(FileEventStream &stream)
    {
        clock.start();
        QObject::connect(&stream, &FileEventStream::eventsArrived, &stream,
                         [this](const QStringList &paths, const QList<quint32> &flags) {
                             batches.append(paths);
                             batchTimes.append(clock.elapsed());
                             for (qsizetype i = 0; i < paths.size(); ++i)
                                 seen[paths[i]] |= flags[i];
                         });
    }
    // All the bits must have been seen, in one event or several. The contains() test matters when
    // bits is 0: without it, a path never reported would pass.
    bool has(const QString &path, quint32 bits) const { return (seen.value(path) & bits) == bits && seen.contains(path); }
};

// A temporary folder with a stream over it (not yet started) and its recorder.
struct WatchedTree {
    // The order of the members is the order of construction: root reads dir, stream takes root,
    // and recorder connects to stream. Moving one above what it uses would read an object not yet
    // built.
    QTemporaryDir dir;
    QString root = dir.path();
    FileEventStream stream;
    Recorder recorder;
    explicit WatchedTree(std::chrono::milliseconds latency) : stream(root, latency), recorder(stream) {}
};

// Creates the file if it is missing and otherwise keeps what it holds, so one helper serves both
// creations and changes. With no content it still makes an empty file, which is enough for a
// creation event. A failed check in here is recorded but leaves only this helper, not the calling
// test.
void appendToFile(const QString &path, const QByteArray &content = {})
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(path));
    file.write(content);
}

void rename(const QString &from, const QString &to)
{
    QVERIFY2(QFile::rename(from, to) || QDir().rename(from, to), qPrintable(from + " -> " + to));
}

// Gives 0 when the limit cannot be read or is no number, which the overflow test takes as a reason
// to skip.
int maxQueuedEvents()
{
    QFile file(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
}

} // namespace

void FileEventStreamTests::masksMapToStreamFlags_data()
{
    using namespace FileEventFlag;
    QTest::addColumn<quint32>("mask");
    QTest::addColumn<quint32>("flags");
    // Inotify marks folders with IN_ISDIR and has no bit for files, so a mask without it must come
    // out as ItemIsFile.
    QTest::newRow("create file") << quint32(IN_CREATE) << (ItemCreated | ItemIsFile);
    QTest::newRow("create folder") << quint32(IN_CREATE | IN_ISDIR) << (ItemCreated | ItemIsDir);
    QTest::newRow("delete") << quint32(IN_DELETE) << (ItemRemoved | ItemIsFile);
    QTest::newRow("moved from") << quint32(IN_MOVED_FROM) << (ItemRenamed | ItemIsFile);
    QTest::newRow("moved to folder") << quint32(IN_MOVED_TO | IN_ISDIR) << (ItemRenamed | ItemIsDir);
    QTest::newRow("modify") << quint32(IN_MODIFY) << (ItemModified | ItemIsFile);
    QTest::newRow("attributes") << quint32(IN_ATTRIB) << (ItemInodeMetaMod | ItemIsFile);
    // An overflow or an unmount concerns no single item, so neither a file nor a folder flag is
    // expected.
    QTest::newRow("overflow") << quint32(IN_Q_OVERFLOW) << (MustScanSubDirs | KernelDropped);
    QTest::newRow("unmount") << quint32(IN_UNMOUNT) << Unmount;
    // IN_IGNORED tells only that a watch has ended. It maps to no flags, as nothing happened to an
    // item.
    QTest::newRow("ignored only") << quint32(IN_IGNORED) << quint32(0);
}

void FileEventStreamTests::masksMapToStreamFlags()
{
    QFETCH(quint32, mask);
    QFETCH(quint32, flags);
    QCOMPARE(FileEventStream::flagsForMask(mask), flags);
}

void FileEventStreamTests::reportsItemChanges_data()
{
    using namespace FileEventFlag;
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("paths");
    // These bits are expected on every path of the row: a rename must be told under the old name
    // and under the new one.
    QTest::addColumn<quint32>("bits");
    QTest::newRow("create") << "create" << QStringList{"a/new.md"} << (ItemCreated | ItemIsFile);
    QTest::newRow("modify") << "modify" << QStringList{"a/x.md"} << (ItemModified | ItemIsFile);
    QTest::newRow("delete") << "delete" << QStringList{"a/x.md"} << (ItemRemoved | ItemIsFile);
    QTest::newRow("rename in folder") << "rename" << QStringList{"a/x.md", "a/y.md"} << (ItemRenamed | ItemIsFile);
    QTest::newRow("move between folders") << "move" << QStringList{"a/x.md", "b/x.md"} << (ItemRenamed | ItemIsFile);
    QTest::newRow("delete folder") << "rmdir" << QStringList{"b"} << (ItemRemoved | ItemIsDir);
}

void FileEventStreamTests::reportsItemChanges()
{
    QFETCH(QString, action);
    QFETCH(QStringList, paths);
    QFETCH(quint32, bits);

    WatchedTree tree(50ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    QVERIFY(QDir(root).mkpath("a") && QDir(root).mkpath("b"));
    // Made before the start, so the creation of this file is not among the events the test waits
    // for.
    appendToFile(root + "/a/x.md", "old");
    QVERIFY(stream.start());
    // The root, 'a' and 'b'.
    QCOMPARE(stream.watchedFolderCount(), 3);

    // The names match the action column. A row with an action missing here would change nothing
    // and fail only when the wait below runs out.
    if (action == "create")
        appendToFile(root + "/a/new.md");
    else if (action == "modify")
        appendToFile(root + "/a/x.md", "more");
    else if (action == "delete")
        QVERIFY(QFile::remove(root + "/a/x.md"));
    else if (action == "rename")
        rename(root + "/a/x.md", root + "/a/y.md");
    else if (action == "move")
        rename(root + "/a/x.md", root + "/b/x.md");
    else if (action == "rmdir")
        QVERIFY(QDir(root).rmdir("b"));

    for (const QString &path : paths)
        QTRY_VERIFY2(tree.recorder.has(root + '/' + path, bits), qPrintable(path));
    // A deleted folder must give up its watch as well: the root and 'a' remain of the three.
    if (action == "rmdir")
        QTRY_COMPARE(stream.watchedFolderCount(), 2);
}

void FileEventStreamTests::followsFoldersMovedInWithinAndOut()
{
    using namespace FileEventFlag;
    // Both lie in the temporary folder, so a move from one to the other is a plain rename and
    // reaches the watched root as a single moved-to event.
    QTemporaryDir rootDir, outsideDir;
    const QString root = rootDir.path(), outside = outsideDir.path();
    QVERIFY(QDir(outside).mkpath("m/sub"));

    FileEventStream stream(root, 50ms);
    Recorder recorder(stream);
    QVERIFY(stream.start());

    // In: the folder and its subfolder become watched.
    rename(outside + "/m", root + "/m");
    QTRY_VERIFY(recorder.has(root + "/m", ItemRenamed | ItemIsDir));
    // Root, 'm' and 'm/sub'. Waiting for the count puts the next file under a watch already in
    // place, so that its report comes from the subfolder's own watch.
    QTRY_COMPARE(stream.watchedFolderCount(), 3);
    appendToFile(root + "/m/sub/f.md");
    QTRY_VERIFY(recorder.has(root + "/m/sub/f.md", ItemCreated));

    // Within: the same watches now report under the new path.
    rename(root + "/m", root + "/n");
    QTRY_VERIFY(recorder.has(root + "/n", ItemRenamed | ItemIsDir));
    // No wait is needed for the old name: the kernel queues the moved-from event ahead of the
    // moved-to event just seen.
    QVERIFY(recorder.has(root + "/m", ItemRenamed));
    appendToFile(root + "/n/sub/g.md");
    QTRY_VERIFY(recorder.has(root + "/n/sub/g.md", ItemCreated));
    // The subfolder had no event of its own when its parent was renamed, so its path must have
    // been changed along with the parent's.
    QVERIFY(!recorder.seen.contains(root + "/m/sub/g.md"));
    // Still three: the move neither dropped a watch nor counted one twice.
    QCOMPARE(stream.watchedFolderCount(), 3);

    // Out: the watches go, and changes out there are not reported. Events come in the order
    // they were made: once a file made in the root after the change out there is reported,
    // the change would have been too.
    rename(root + "/n", outside + "/n2");
    QTRY_COMPARE(stream.watchedFolderCount(), 1);
    appendToFile(outside + "/n2/sub/h.md");
    appendToFile(root + "/after.md");
    QTRY_VERIFY(recorder.has(root + "/after.md", ItemCreated));
    for (const QString &path : recorder.seen.keys())
        QVERIFY2(!path.startsWith(outside), qPrintable(path));
}

void FileEventStreamTests::reportsContentOfNewFolders()
{
    using namespace FileEventFlag;
    WatchedTree tree(50ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    Recorder &recorder = tree.recorder;
    QVERIFY(stream.start());

    // Everything is made before the event loop runs, so the watch of 'p' is placed
    // only after 'p/q' and the files exist.
    QVERIFY(QDir(root).mkpath("p/q"));
    appendToFile(root + "/p/one.md");
    appendToFile(root + "/p/q/two.md");

    QTRY_VERIFY(recorder.has(root + "/p", ItemCreated | ItemIsDir));
    QTRY_VERIFY(recorder.has(root + "/p/q", ItemCreated | ItemIsDir));
    QTRY_VERIFY(recorder.has(root + "/p/one.md", ItemCreated | ItemIsFile));
    QTRY_VERIFY(recorder.has(root + "/p/q/two.md", ItemCreated | ItemIsFile));
    // Root, 'p' and 'p/q', each counted once, although the subfolder was there before its parent
    // could be watched.
    QCOMPARE(stream.watchedFolderCount(), 3);
}

void FileEventStreamTests::deliversFirstEventAtOnceAndGathersTheRest()
{
    {
        // At once: long before a latency no test waits out, however busy the machine.
        WatchedTree tree(std::chrono::minutes(10));
        // The first batch must come within 60 seconds while the latency is ten minutes, so a
        // stream that held back its first event would fail here.
        QVERIFY(tree.stream.start());
        appendToFile(tree.root + "/one.md");
        QTRY_COMPARE_WITH_TIMEOUT(tree.recorder.batches.size(), 1, 60000);
    }
    // A second tree with a latency short enough to wait out, to see how the events after the first
    // are gathered.
    WatchedTree tree(1000ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    Recorder &recorder = tree.recorder;
    QVERIFY(stream.start());

    appendToFile(root + "/one.md");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.batches.size(), 1, 60000);
    // Both files are made before the event loop runs again, so they belong in the same second
    // batch.
    appendToFile(root + "/two.md");
    appendToFile(root + "/three.md");
    QTRY_COMPARE_WITH_TIMEOUT(recorder.batches.size(), 2, 60000);
    QVERIFY(recorder.batches[1].contains(root + "/two.md"));
    QVERIFY(recorder.batches[1].contains(root + "/three.md"));
    // The bound is 800 ms for a latency of 1000 ms. The times are taken on arrival, so a first
    // batch handled late shortens the measured gap: one received 100 ms late and a second on time
    // are 900 ms apart.
    QVERIFY2(recorder.batchTimes[1] - recorder.batchTimes[0] >= 800, "later events were not gathered");
}

void FileEventStreamTests::burstOfCreatesLosesNothing()
{
    using namespace FileEventFlag;
    WatchedTree tree(300ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    Recorder &recorder = tree.recorder;
    QVERIFY(stream.start());

    // 20 folders of 500 files make 10,020 paths, counting the folders themselves.
    constexpr int folders = 20, filesPerFolder = 500;
    // Writing from a second thread lets the stream read while the files are still being made, so
    // folders get their watches in the middle of the burst. The thread has its own copy of root.
    std::thread writer([root] {
        for (int f = 0; f < folders; ++f) {
            const QString folder = root + QStringLiteral("/d%1").arg(f);
            QDir().mkdir(folder);
            for (int i = 0; i < filesPerFolder; ++i)
                QFile(folder + QStringLiteral("/n%1.md").arg(i)).open(QIODevice::WriteOnly);
        }
    });
    const auto allCreated = [&] {
        for (int f = 0; f < folders; ++f)
            for (int i = 0; i < filesPerFolder; ++i)
                if (!recorder.has(root + QStringLiteral("/d%1/n%2.md").arg(f).arg(i), ItemCreated))
                    return false;
        return true;
    };
    // The size is compared first because it is cheap: the full check builds up to 10,000 paths,
    // and this condition is evaluated again and again while waiting.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.seen.size() >= folders * (filesPerFolder + 1) && allCreated(), 30000);
    writer.join();
    // A request to rescan would mean that events were dropped, and then the files might have been
    // found by a scan instead of being reported one by one.
    QVERIFY(!(recorder.seen.value(root) & MustScanSubDirs));
    // With a latency of 300 ms, the 30 seconds of waiting have room for about 100 batches.
    // Reaching 200 would mean that events are not being gathered.
    QVERIFY2(recorder.batches.size() < 200, qPrintable(QString::number(recorder.batches.size())));
}

void FileEventStreamTests::overflowAsksForRescanAndWatchesNewFolders()
{
    using namespace FileEventFlag;
    const int queueLimit = maxQueuedEvents();
    // The upper bound keeps the number of writes below reasonable, as it grows with the limit.
    if (queueLimit <= 0 || queueLimit > 200000)
        QSKIP("the inotify queue limit is unknown or too large to overflow here");

    WatchedTree tree(50ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    Recorder &recorder = tree.recorder;
    QVERIFY(stream.start());

    // The reader is paused (no event loop) while more events than the queue holds are
    // made; alternating two files keeps the kernel from merging them.
    QFile a(root + "/a.md"), b(root + "/b.md");
    // Unbuffered, so that every one-byte write reaches the kernel and makes an event of its own.
    // Buffered writes would be joined into a few large ones.
    QVERIFY(a.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && b.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Two writes a round, and 200 beyond the limit: a limit of 16384 gives 8292 rounds and 16584
    // events.
    for (int i = 0; i < queueLimit / 2 + 100; ++i) {
        a.write("x", 1);
        b.write("x", 1);
    }
    QVERIFY(QDir(root).mkpath("late")); // its creation is lost in the overflow

    // The lost events name no path, so the request to scan again is reported on the root.
    QTRY_VERIFY(recorder.has(root, MustScanSubDirs | KernelDropped));
    // The root and 'late'. With the creation event lost, only a new look at the tree can have
    // found the folder.
    QCOMPARE(stream.watchedFolderCount(), 2);
    appendToFile(root + "/late/n.md");
    QTRY_VERIFY(recorder.has(root + "/late/n.md", ItemCreated));
}

void FileEventStreamTests::foldersRefusedByThePredicateAreNotEntered()
{
    using namespace FileEventFlag;
    WatchedTree tree(50ms);
    const QString &root = tree.root;
    FileEventStream &stream = tree.stream;
    Recorder &recorder = tree.recorder;
    // Looks at the last part of the path alone and refuses names that begin with a dot. It is set
    // before start(), so it applies from the first folder on.
    stream.setFolderPredicate([](const QString &path) { return !path.section('/', -1).startsWith('.'); });
    QVERIFY(stream.start());

    QVERIFY(QDir(root).mkpath(".git"));
    // A refused folder is still reported as an item of its parent. Only what lies inside it stays
    // unseen.
    QTRY_VERIFY(recorder.has(root + "/.git", ItemCreated | ItemIsDir));
    appendToFile(root + "/.git/index");
    QVERIFY(QDir(root).mkpath("docs"));
    appendToFile(root + "/docs/x.md");
    QTRY_VERIFY(recorder.has(root + "/docs/x.md", ItemCreated));
    // Two more latencies, giving a late report from the refused folder time to show up.
    QTest::qWait(100);
    QVERIFY(!recorder.seen.contains(root + "/.git/index"));
    // The root and 'docs', without '.git'.
    QCOMPARE(stream.watchedFolderCount(), 2);
}

// The receiver stops the stream while its signal is still being emitted, so stop() has to work
// from inside a delivery.
void FileEventStreamTests::stopInsideAReceiverEndsDelivery()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    FileEventStream stream(root, 50ms);
    int batches = 0;
    connect(&stream, &FileEventStream::eventsArrived, this, [&] {
        ++batches;
        stream.stop();
    });
    QVERIFY(stream.start());
    appendToFile(root + "/one.md");
    QTRY_COMPARE(batches, 1);
    QVERIFY(!stream.isRunning());
    appendToFile(root + "/two.md");
    // Four times the latency, long enough for a second batch to arrive if delivery went on.
    QTest::qWait(200);
    QCOMPARE(batches, 1);
}

// A stream needs an existing folder as its root: both a missing path and a plain file make start()
// return false.
void FileEventStreamTests::missingRootDoesNotStart()
{
    QTemporaryDir dir;
    FileEventStream missing(dir.path() + "/nope");
    QVERIFY(!missing.start());
    QVERIFY(!missing.isRunning());
    appendToFile(dir.path() + "/file");
    FileEventStream onFile(dir.path() + "/file");
    QVERIFY(!onFile.start());
}
