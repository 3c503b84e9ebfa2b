/*
 * Checks how raw file system flags become an FSChange, and how FileWatcher delivers such changes
 * from real temporary folders. The flag test is a plain table and touches no disk. The others
 * start a watch, change files, and spin the event loop with QTRY macros until the expected paths
 * show up in a Received, which merges deliveries because one action may arrive in several parts.
 * Tests that expect silence wait a fixed time, longer than the 20 ms given to the watcher, and
 * then compare.
 */
#include "WatchTests.h"

#include "ZorvelFiles/FileWatcher/FileWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Zorvel;
using namespace std::chrono_literals;

namespace {

// Sets make the comparisons independent of the order and repetition of paths.
QSet<QString> set(const QStringList &paths) { return {paths.begin(), paths.end()}; }

// Append keeps what the file already holds, so writing to an existing file counts as a
// modification and writing to a new path as a creation. The file is closed when the helper
// returns, which also flushes the content.
void writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(path));
    file.write(content);
}

// Both paths are absolute, so the working directory of the default QDir plays no part.
void move(const QString &from, const QString &to)
{
    QVERIFY2(QDir().rename(from, to), qPrintable(from + " -> " + to));
}

// Everything a watch received, merged, and every observer event in order.
struct Received {
    // Deliveries are kept one by one as well, for tests that ask what the last one held or that
    // there were none.
    QList<FSChange> changes;
    FSChange all;
    void add(const FSChange &change)
    {
        changes.append(change);
        // These are set unions, so paths only accumulate. A test that waits for a path already
        // seen must reset the object first, or the wait passes at once.
        all.touched += change.touched;
        all.dirs += change.dirs;
        all.rescan += change.rescan;
        all.renamed += change.renamed;
        all.deleted += change.deleted;
    }
    // The handler holds a pointer to this object, so the object must stay in place while
    // deliveries can arrive. Assigning `received = {}` is fine, because it empties the object
    // without moving it.
    std::function<void(const FSChange &)> handler()
    {
        return [this](const FSChange &change) { add(change); };
    }
};

QString eventText(const FileWatcher::Event &event)
{
    switch (event.kind) {
    case FileWatcher::Event::Kind::RootStarted: return "started " + event.root;
    case FileWatcher::Event::Kind::RootStopped: return "stopped " + event.root;
    case FileWatcher::Event::Kind::Changed: return "changed " + event.root;
    }
    return {};
}

} // namespace

// Paths and flags are parallel lists, and the last five columns are the expected sets. "/r" stands
// for the watched root.
void FileWatcherTests::classify_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<quint32>>("flags");
    QTest::addColumn<QStringList>("touched");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QStringList>("rescan");
    QTest::addColumn<QStringList>("renamed");
    QTest::addColumn<QStringList>("deleted");

    const QStringList none;
    // A new file is reported through its parent folder, which needs a new listing: "/r/a/new.md"
    // gives "/r/a" in dirs and nothing in touched.
    QTest::newRow("created") << QStringList{"/r/a/new.md"} << QList<quint32>{0x100} << none << QStringList{"/r/a"} << none << none << none;
    QTest::newRow("removed") << QStringList{"/r/a/old.md"} << QList<quint32>{0x200} << none << QStringList{"/r/a"} << none << none
                             << QStringList{"/r/a/old.md"};
    // 0xA00 contains the 0x200 of the "removed" row, yet the path is expected in renamed and not
    // in deleted: a rename outranks a removal.
    QTest::newRow("renamed and removed") << QStringList{"/r/x.md"} << QList<quint32>{0xA00} << none << QStringList{"/r"} << none
                                         << QStringList{"/r/x.md"} << none;
    QTest::newRow("modified") << QStringList{"/r/a.md"} << QList<quint32>{0x1000} << QStringList{"/r/a.md"} << none << none << none << none;
    QTest::newRow("inode metadata") << QStringList{"/r/a.md"} << QList<quint32>{0x400} << QStringList{"/r/a.md"} << none << none << none << none;
    // 0x1100 joins the flags of the "created" and "modified" rows. Creation wins, so touched stays
    // empty and only the parent folder is listed.
    QTest::newRow("created and modified") << QStringList{"/r/a.md"} << QList<quint32>{0x1100} << none << QStringList{"/r"} << none << none << none;
    QTest::newRow("extended attributes only") << QStringList{"/r/a.md"} << QList<quint32>{0x8000} << none << none << none << none << none;
    // 0x1301 also contains the created, removed and modified flags of the rows above, but only the
    // rescan of the path itself remains, not of its parent.
    QTest::newRow("must rescan wins") << QStringList{"/r/sub"} << QList<quint32>{0x1301} << none << none << QStringList{"/r/sub"} << none << none;
    QTest::newRow("kernel dropped") << QStringList{"/r"} << QList<quint32>{0x05} << none << none << QStringList{"/r"} << none << none;
    QTest::newRow("trailing slash") << QStringList{"/r/a/"} << QList<quint32>{0x1000} << QStringList{"/r/a"} << none << none << none << none;
    // The third path has no flag. Pairing ends with the shorter list, so "/r/c.md" must appear
    // nowhere.
    QTest::newRow("more paths than flags") << QStringList{"/r/a.md", "/r/b.md", "/r/c.md"} << QList<quint32>{0x1000, 0x1000}
                                           << QStringList{"/r/a.md", "/r/b.md"} << none << none << none << none;
}

void FileWatcherTests::classify()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<quint32>, flags);
    QFETCH(QStringList, touched);
    QFETCH(QStringList, dirs);
    QFETCH(QStringList, rescan);
    QFETCH(QStringList, renamed);
    QFETCH(QStringList, deleted);
    const FSChange change = DirFSStream::classify(paths, flags);
    QCOMPARE(change, FSChange(set(touched), set(dirs), set(rescan), set(renamed), set(deleted)));
    // Renamed and deleted are left out of this condition. That holds for the table because rows
    // that fill either one also fill dirs.
    QCOMPARE(change.isEmpty(), touched.isEmpty() && dirs.isEmpty() && rescan.isEmpty());
}

void FileWatcherTests::filtersBeforeDelivery()
{
    QTemporaryDir dir;
    // The watcher reports resolved paths and the test compares strings, so a temporary folder
    // reached through a link has to be resolved first.
    const QString r = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(r).mkpath(".git/objects"));
    writeFile(r + "/.git/index");
    writeFile(r + "/notes.md");
    writeFile(r + "/data.csv");

    FileWatcher watcher(20ms);
    Received received;
    const FileWatcher::Watch watch = watcher.startWatching(r, received.handler());
    // Set after the start, so the hidden folder is watched and its events reach the filter.
    watcher.setFilter(FileFilter({QSet<QString>{"md", "markdown", "txt", "text", "png"}}, true));

    writeFile(r + "/.git/index");
    writeFile(r + "/.git/objects/x");
    writeFile(r + "/data.csv");
    writeFile(r + "/notes.md");
    // The accepted file is written last, so the writes that should be filtered out are already on
    // disk when its change arrives.
    QTRY_VERIFY(received.all.touched.contains(r + "/notes.md"));
    QTest::qWait(60);
    // An exact comparison: the hidden folder and the csv file must have left no trace in any of
    // the five sets.
    QCOMPARE(received.all, FSChange({r + "/notes.md"}, {}, {}, {}, {}));

    // The csv write above was dropped for its extension, but the deletion of the same file must
    // get through.
    QVERIFY(QFile::remove(r + "/data.csv"));
    QTRY_VERIFY(received.all.deleted.contains(r + "/data.csv"));
    QVERIFY(received.all.dirs.contains(r)); // the root's relative path is empty and stays
    watcher.stopWatching(watch);
}

void FileWatcherTests::sharesOneStreamPerRoot()
{
    QTemporaryDir dir;
    const QString r = QDir(dir.path()).canonicalPath();
    FileWatcher watcher(20ms);
    QStringList events;
    // The subscription has to be kept in a variable, since destroying it ends the observation.
    // Changed events are skipped because their number depends on timing.
    const auto subscription = watcher.observeAll([&](const FileWatcher::Event &event) {
        if (event.kind != FileWatcher::Event::Kind::Changed)
            events.append(eventText(event));
    });

    Received first, second;
    const auto one = watcher.startWatching(r, first.handler());
    const auto two = watcher.startWatching(r, second.handler());
    // The second watch joins the running stream, so there is one start event for two watches, told
    // apart by their tokens.
    QCOMPARE(events, QStringList{"started " + r});
    QCOMPARE(one.root, r);
    QVERIFY(!(one.token == two.token));

    watcher.stopWatching(one);
    // One watch is still left on the root, so no stop event may follow yet.
    QCOMPARE(events.size(), 1);
    writeFile(r + "/a.md");
    QTRY_VERIFY(second.all.dirs.contains(r));
    QVERIFY(first.changes.isEmpty());

    watcher.stopWatching(two);
    QCOMPARE(events, (QStringList{"started " + r, "stopped " + r}));
    watcher.stopWatching(two); // harmless
    QCOMPARE(events.size(), 2);
    // Counted after the last stop, so that the write below can be shown to add nothing.
    const qsizetype delivered = second.changes.size();
    writeFile(r + "/b.md");
    QTest::qWait(60);
    QCOMPARE(second.changes.size(), delivered);
}

void FileWatcherTests::resolvesLinkedRoots()
{
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(base).mkpath("real"));
    QVERIFY(QFile::link(base + "/real", base + "/link"));

    FileWatcher watcher(20ms);
    Received received;
    const auto viaLink = watcher.startWatching(base + "/link", received.handler());
    // The watch carries the link's target, so both watches end up on the same root and receive
    // paths below "real".
    QCOMPARE(viaLink.root, base + "/real");
    Received other;
    const auto direct = watcher.startWatching(base + "/real", other.handler());
    QCOMPARE(direct.root, viaLink.root);

    writeFile(base + "/real/a.md");
    QTRY_VERIFY(received.all.dirs.contains(base + "/real"));
    QTRY_VERIFY(other.all.dirs.contains(base + "/real"));
}

void FileWatcherTests::lateObserverLearnsOfWatchedRoots()
{
    QTemporaryDir one, two;
    const QString a = QDir(one.path()).canonicalPath(), b = QDir(two.path()).canonicalPath();
    FileWatcher watcher(20ms);
    const auto watchA = watcher.startWatching(a, [](const FSChange &) {});
    const auto watchB = watcher.startWatching(b, [](const FSChange &) {});

    QStringList events;
    // Held by pointer so that the test can choose when the subscription is destroyed.
    auto subscription = std::make_unique<FileWatcher::Subscription>(
        watcher.observeAll([&](const FileWatcher::Event &event) { events.append(eventText(event)); }));
    QStringList expected{"started " + a, "started " + b};
    // Both roots are replayed as started, but their order is not part of what is checked.
    events.sort();
    expected.sort();
    QCOMPARE(events, expected);

    // Destroying the subscription must silence it: the stop of the first root leaves the count at
    // 2.
    subscription.reset();
    watcher.stopWatching(watchA);
    QCOMPARE(events.size(), 2);

    auto again = watcher.observeAll([&](const FileWatcher::Event &event) { events.append(eventText(event)); });
    // Invalidating ends the observation while the object lives on. The replay raised the count
    // from 2 to 3, and the stop of the second root must not make it 4.
    again.invalidate();
    watcher.stopWatching(watchB);
    QCOMPARE(events.size(), 3); // only the replay of b
}

void FileWatcherTests::observersRunBeforeSubscribers()
{
    QTemporaryDir dir;
    const QString r = QDir(dir.path()).canonicalPath();
    FileWatcher watcher(20ms);
    QStringList order;
    // The subscriber is registered before the observer, so the expected order cannot come from the
    // order of registration.
    const auto watch = watcher.startWatching(r, [&](const FSChange &) { order.append("subscriber"); });
    const auto subscription = watcher.observeAll([&](const FileWatcher::Event &event) {
        if (event.kind == FileWatcher::Event::Kind::Changed)
            order.append("observer");
    });
    writeFile(r + "/a.md");
    QTRY_VERIFY(!order.isEmpty());
    // One write may lead to more than one delivery, so only the first pair is compared.
    QCOMPARE(order.mid(0, 2), (QStringList{"observer", "subscriber"}));
}

void FileWatcherTests::reportsChangesOnDisk()
{
    QTemporaryDir dir;
    const QString r = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(r).mkpath("a") && QDir(r).mkpath("b"));
    // These files exist before the watch starts, so the steps below modify, delete and rename them
    // without a creation of their own.
    writeFile(r + "/a/x.md");
    writeFile(r + "/a/gone.md");
    writeFile(r + "/a/old.md");

    FileWatcher watcher(20ms);
    watcher.setFilter(FileFilter::markdownEditor());
    Received received;
    const auto watch = watcher.startWatching(r, received.handler());

    writeFile(r + "/a/x.md", "more"); // modify
    QTRY_VERIFY(received.all.touched.contains(r + "/a/x.md"));

    writeFile(r + "/b/new.md"); // create
    QTRY_VERIFY(received.all.dirs.contains(r + "/b"));
    // A new file shows up only through its folder, even though content was written to it as well.
    QVERIFY(!received.all.touched.contains(r + "/b/new.md"));

    QVERIFY(QFile::remove(r + "/a/gone.md")); // delete
    QTRY_VERIFY(received.all.deleted.contains(r + "/a/gone.md"));
    QVERIFY(received.all.dirs.contains(r + "/a"));

    move(r + "/a/old.md", r + "/a/renamed.md"); // rename within a folder
    QTRY_VERIFY(received.all.renamed.contains(r + "/a/renamed.md"));
    // A rename reports the old and the new path together, and the old one must not count as
    // deleted.
    QVERIFY(received.all.renamed.contains(r + "/a/old.md"));
    QVERIFY(!received.all.deleted.contains(r + "/a/old.md"));

    // Without this reset the checks on both folders and on the old path would be met by the
    // earlier steps.
    received = {};
    move(r + "/a/renamed.md", r + "/b/renamed.md"); // move between folders
    QTRY_VERIFY(received.all.renamed.contains(r + "/b/renamed.md"));
    QTRY_VERIFY(received.all.dirs.contains(r + "/a") && received.all.dirs.contains(r + "/b"));
    QVERIFY(received.all.renamed.contains(r + "/a/renamed.md"));
}

void FileWatcherTests::foldersMovedInAndOutOfTheRoot()
{
    QTemporaryDir rootDir, outsideDir;
    const QString r = QDir(rootDir.path()).canonicalPath(), outside = QDir(outsideDir.path()).canonicalPath();
    QVERIFY(QDir(outside).mkpath("m/sub"));

    FileWatcher watcher(20ms);
    watcher.setFilter(FileFilter::markdownEditor());
    Received received;
    const auto watch = watcher.startWatching(r, received.handler());

    move(outside + "/m", r + "/m");
    QTRY_VERIFY(received.all.renamed.contains(r + "/m"));
    QVERIFY(received.all.dirs.contains(r));
    // The subfolder came along with the moved folder, so this shows that the watch reaches below
    // the folder that was moved in.
    writeFile(r + "/m/sub/inside.md");
    QTRY_VERIFY(received.all.dirs.contains(r + "/m/sub"));

    move(r + "/m", outside + "/back");
    // Looks at the last delivery because the merged set already holds this path from the move into
    // the root.
    QTRY_VERIFY(received.all.dirs.contains(r) && received.changes.last().renamed.contains(r + "/m"));
    // Lets late events of the move arrive before the record is emptied, so that the silence
    // checked below belongs to the new write.
    QTest::qWait(60);
    received = {};
    // The folder now lives outside the root under another name, so a write in it must no longer be
    // delivered.
    writeFile(outside + "/back/sub/after.md");
    QTest::qWait(100);
    QVERIFY(received.changes.isEmpty());
}

void FileWatcherTests::lostEventsAskToRescanTheRoot()
{
    // The limit is read from a Linux path. Where it cannot be opened the value is 0 and the test
    // is skipped.
    QFile limitFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    const int queueLimit = limitFile.open(QIODevice::ReadOnly) ? limitFile.readAll().trimmed().toInt() : 0;
    if (queueLimit <= 0 || queueLimit > 200000)
        QSKIP("the inotify queue limit is unknown or too large to overflow here");

    QTemporaryDir dir;
    const QString r = QDir(dir.path()).canonicalPath();
    FileWatcher watcher(20ms);
    watcher.setFilter(FileFilter::markdownEditor());
    Received received;
    const auto watch = watcher.startWatching(r, received.handler());

    // More events than the kernel queue holds while the reader is paused.
    QFile a(r + "/a.md"), b(r + "/b.md");
    // Unbuffered files send each one-byte write straight to the kernel. Alternating between two
    // files matters because inotify merges an event with an identical one just before it in the
    // queue.
    QVERIFY(a.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && b.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Each round makes two writes, so the total exceeds the limit by about 200: a limit of 16384
    // gives 8292 rounds and 16584 writes.
    for (int i = 0; i < queueLimit / 2 + 100; ++i) {
        a.write("x", 1);
        b.write("x", 1);
    }
    QTRY_VERIFY(received.all.rescan.contains(r));
    // Once events are lost, nobody knows which folders changed, so the root alone is expected.
    QCOMPARE(received.all.rescan, QSet<QString>{r});
}

void FileWatcherTests::stoppingInsideADeliveryIsSafe()
{
    QTemporaryDir dir;
    const QString r = QDir(dir.path()).canonicalPath();
    FileWatcher watcher(20ms);
    QStringList events;
    const auto subscription = watcher.observeAll([&](const FileWatcher::Event &event) { events.append(eventText(event)); });
    // Declared before the start because the callback captures it by reference. It is assigned when
    // startWatching() returns and read at delivery time.
    FileWatcher::Watch watch;
    int deliveries = 0;
    watch = watcher.startWatching(r, [&](const FSChange &) {
        ++deliveries;
        watcher.stopWatching(watch);
    });
    writeFile(r + "/a.md");
    QTRY_COMPARE(deliveries, 1);
    // The stop event comes after the changed event because it is raised from inside the
    // subscriber's call, which follows the observers.
    QCOMPARE(events, (QStringList{"started " + r, "changed " + r, "stopped " + r}));
    writeFile(r + "/b.md");
    QTest::qWait(60);
    QCOMPARE(deliveries, 1);
}
