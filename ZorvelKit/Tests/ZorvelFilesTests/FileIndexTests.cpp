/*
 * Feeds a file index with hand-made entries, real listings and live disk changes, then checks the
 * tree it holds and the moves and deletions it announces. Trees are compared as sorted text:
 * treeLines() prints the index and scanLines() a fresh listing in the same format, so the two can
 * be set side by side. EventLog gathers the announcements in order. Rescans finish later, so their
 * tests wait for the result, and the window given to the index sets how long an unexplained
 * disappearance is held back before it is announced as a deletion.
 */
#include "IndexTests.h"

#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "TestSupport/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Zorvel;
using namespace std::chrono_literals;

namespace {

// The device is fixed at 1, so the inode alone tells entries apart. The default time is the same
// for all, which lets a test compare a folder's time with that of any other entry.
RawEntry fileEntry(const QString &dir, const QString &name, quint64 inode, qint64 seconds = 1000)
{
    RawEntry entry;
    entry.path = dir + u'/' + name;
    entry.name = name;
    entry.deviceINode = FileDeviceINode{1, inode};
    entry.modified = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return entry;
}

// No children (nullopt) means a folder that was not listed, an empty list one that was listed and
// found empty.
RawEntry folderEntry(const QString &dir, const QString &name, quint64 inode,
                     std::optional<QList<RawEntry>> children)
{
    RawEntry entry = fileEntry(dir, name, inode);
    entry.isDirectory = true;
    entry.children = std::move(children);
    return entry;
}

// Collects the index's announcements as text, in order.
struct EventLog {
    QStringList lines;
    std::function<void()> cancelMoves;
    std::function<void()> cancelDeletes;

    // The callbacks write into this object, so it has to be destroyed before the index or
    // unsubscribed, which the destructor does.
    explicit EventLog(FileIndex &index)
    {
        cancelMoves = index.onFileMoved([this](const FileMoveEvent &event) {
            lines << QStringLiteral("%1 %2 -> %3").arg(event.isDir() ? "movedDir" : "moved", event.oldPath, event.newPath);
        });
        cancelDeletes = index.onFileDeleted([this](const FileDeleteEvent &event) {
            lines << QStringLiteral("%1 %2").arg(event.isDir() ? "deletedDir" : "deleted", event.path);
        });
    }
    ~EventLog()
    {
        cancelMoves();
        cancelDeletes();
    }
};

using TestSupport::touch;

QString realTemp(const QTemporaryDir &dir)
{
    // Resolves symbolic links in the temporary path, as paths are compared as text and a linked
    // one would not match its real form.
    return QDir(dir.path()).canonicalPath();
}

void addLines(QStringList &lines, const QList<RawEntry> &entries)
{
    // A folder's line ends in a slash, such as "/r/d/ 3", and its children follow. Each entry must
    // carry an inode, which is read without a test.
    for (const RawEntry &entry : entries) {
        lines << QStringLiteral("%1%2 %3").arg(entry.path, entry.isDirectory ? "/" : "").arg(entry.deviceINode->inode);
        if (entry.children)
            addLines(lines, *entry.children);
    }
}

QStringList scanLines(const QString &root)
{
    QStringList lines;
    addLines(lines, FileScanner::scan(root));
    // Listing order carries no meaning here; treeLines() sorts as well.
    lines.sort();
    return lines;
}

// Waits until the index has been quiet for `quiet`.
void settle(FileIndex &index, std::chrono::milliseconds quiet = 1200ms)
{
    QElapsedTimer total;
    total.start();
    // Gives up after 30 seconds without failing; the caller's next comparison then decides.
    while (total.elapsed() < 30000) {
        QTest::qWait(100);
        // Quiet is counted from the index's last update, so each further update starts the wait
        // anew.
        if (index.lastUpdated().msecsTo(QDateTime::currentDateTimeUtc()) > quiet.count())
            return;
    }
}

// A temporary root holding the given files, indexed from a real listing,
// with the index's announcements logged.
struct IndexedFolder {
    // The order of the members matters. The root is computed from the directory above it, and
    // destruction runs backwards: the log unsubscribes first, then the index goes, then the
    // scanner and watcher it uses.
    QTemporaryDir dir;
    QString root = realTemp(dir);
    FileWatcher watcher;
    FileScanner scanner;
    std::unique_ptr<FileIndex> index;
    std::unique_ptr<EventLog> log;

    IndexedFolder(const QStringList &files, std::chrono::milliseconds window)
    {
        for (const QString &file : files)
            touch(root + u'/' + file);
        index = std::make_unique<FileIndex>(watcher, &scanner, window);
        FileIndexPrivate::get(*index)->build(root, FileScanner::scan(root));
        // Made after the build, so the log holds only what a test causes.
        log = std::make_unique<EventLog>(*index);
    }
};

} // namespace

QStringList FileIndexTests::treeLines(const FileIndex &index, const QString &root)
{
    QStringList lines;
    std::function<void(const FileIndexPrivate::DirNode &, const QString &)> walk = [&](const FileIndexPrivate::DirNode &node,
                                                                              const QString &prefix) {
        // A missing inode is printed as 0, as for a folder the index had to make up itself.
        for (const auto &file : node.files)
            lines << QStringLiteral("%1/%2 %3").arg(prefix, QString::fromUtf8(file.key)).arg(file.value.deviceINode() ? file.value.deviceINode()->inode : 0);
        for (const auto &dir : node.dirs) {
            lines << QStringLiteral("%1/%2/ %3").arg(prefix, QString::fromUtf8(dir.key)).arg(dir.value->deviceINode ? dir.value->deviceINode->inode : 0);
            walk(*dir.value, prefix + u'/' + QString::fromUtf8(dir.key));
        }
    };
    // A root that is not built gives no lines, just as an empty one does.
    if (const auto node = FileIndexPrivate::get(index)->m_roots.value(root))
        walk(*node, root);
    lines.sort();
    return lines;
}

void FileIndexTests::buildsFromAListing()
{
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    QVERIFY(FileIndexPrivate::get(index)->builtRoots().isEmpty());
    QStringList built;
    const auto cancel = FileIndexPrivate::get(index)->m_rootBuilds.subscribe([&](const QString &root) { built << root; });
    FileIndexPrivate::get(index)->build("/r", {fileEntry("/r", "a.md", 1), fileEntry("/r", "b.md", 2),
                       folderEntry("/r", "d", 3, QList<RawEntry>{fileEntry("/r/d", "c.md", 4)}),
                       folderEntry("/r", "e", 5, std::nullopt)});
    QCOMPARE(built, QStringList{"/r"});
    // The unlisted folder "/r/e" does not appear, as it came without children.
    QCOMPARE(treeLines(index, "/r"), (QStringList{"/r/a.md 1", "/r/b.md 2", "/r/d/ 3", "/r/d/c.md 4"}));
    QCOMPARE(FileIndexPrivate::get(index)->childDirs("/r"), QSet<QString>{"/r/d"});
    QVERIFY(FileIndexPrivate::get(index)->childDirs("/r/zz").isEmpty());
    // The entry "x" serves only to supply the default time that the helper gave folder "d".
    QCOMPARE(FileIndexPrivate::get(index)->m_roots.value("/r")->dirs.value("d")->modified, fileEntry("/r", "x", 0).modified);
    cancel();
}

void FileIndexTests::buildsRootsWatchedBeforeItWasMade()
{
    QTemporaryDir dir;
    const QString root = realTemp(dir);
    touch(root + "/a.md");
    FileWatcher watcher;
    FileScanner scanner;
    const FileWatcher::Watch watch = watcher.startWatching(root, [](const FSChange &) {});
    // The watcher reports the root while the index is still being made.
    FileIndex index(watcher, &scanner);
    QTRY_VERIFY(FileIndexPrivate::get(index)->isBuilt(root));
    QCOMPARE(index.files({root}, true), QStringList{root + "/a.md"});
    watcher.stopWatching(watch);
    // Checked without waiting: stopping the watch drops the root at once.
    QVERIFY(!FileIndexPrivate::get(index)->isBuilt(root));
}

void FileIndexTests::ownMovesKeepIdentityAndBroadcast()
{
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    FileIndexPrivate::get(index)->build("/r", {fileEntry("/r", "a.md", 1),
                       folderEntry("/r", "d", 3, QList<RawEntry>{fileEntry("/r/d", "c.md", 4)})});
    EventLog log(index);
    const QDateTime before = index.lastUpdated();
    // The target folder "/r/x" is not in the index yet. It is made on the way with no inode, hence
    // "/r/x/ 0" below, while the file keeps its inode 1.
    index.handleDidMove("/r/a.md", "/r/x/b.md", false);
    QVERIFY(index.lastUpdated() >= before);
    // The folder's contents move along: c.md keeps inode 4, and only the folder itself is
    // announced.
    index.handleDidMove("/r/d", "/r/e", true);
    index.handleDidDelete("/r/q.md", false); // unknown: broadcast all the same
    QCOMPARE(treeLines(index, "/r"), (QStringList{"/r/e/ 3", "/r/e/c.md 4", "/r/x/ 0", "/r/x/b.md 1"}));
    QCOMPARE(log.lines, (QStringList{"moved /r/a.md -> /r/x/b.md", "movedDir /r/d -> /r/e", "deleted /r/q.md"}));
}

void FileIndexTests::ownMovesAcrossAndWithinNestedRoots()
{
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    FileIndexPrivate::get(index)->build("/r", {fileEntry("/r", "a.md", 1),
                       folderEntry("/r", "s", 2, QList<RawEntry>{fileEntry("/r/s", "n.md", 3)})});
    // "/r/s" is now a root of its own and also a folder within "/r", so the deletion below has to
    // reach both trees.
    FileIndexPrivate::get(index)->build("/r/s", {fileEntry("/r/s", "n.md", 3)});
    FileIndexPrivate::get(index)->build("/t", {});
    EventLog log(index);
    index.handleDidDelete("/r/s/n.md", false);
    QCOMPARE(treeLines(index, "/r"), (QStringList{"/r/a.md 1", "/r/s/ 2"}));
    QVERIFY(treeLines(index, "/r/s").isEmpty());
    QCOMPARE(FileIndexPrivate::get(index)->childDirs("/r/s"), QSet<QString>{}); // innermost root holds it
    // Across roots the file leaves the source tree at once, but the target tree does not gain it.
    index.handleDidMove("/r/a.md", "/t/a.md", false);
    QCOMPARE(treeLines(index, "/r"), (QStringList{"/r/s/ 2"}));
    QVERIFY(treeLines(index, "/t").isEmpty()); // learnt by the next rescan
    index.handleDidDelete("/r", true);       // a root is never below itself
    QCOMPARE(treeLines(index, "/r"), (QStringList{"/r/s/ 2"}));
    QCOMPARE(log.lines, (QStringList{"deleted /r/s/n.md", "moved /r/a.md -> /t/a.md", "deletedDir /r"}));
}

void FileIndexTests::rescanPairsARenameIntoAMove()
{
    IndexedFolder folder({"a.md", "keep.md"}, 300ms);
    const QString &root = folder.root;
    FileIndex &index = *folder.index;
    QStringList &lines = folder.log->lines;
    QVERIFY(QFile::rename(root + "/a.md", root + "/b.md"));
    // In these calls the first argument lists files with changed contents, the second folders to
    // list again, the fourth renamed paths and the fifth removed ones.
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root}, {}, {root + "/a.md", root + "/b.md"}, {}));
    QTRY_COMPARE(lines, QStringList{QStringLiteral("moved %1/a.md -> %1/b.md").arg(root)});
    QCOMPARE(treeLines(index, root), scanLines(root));
    // A change of contents alone makes no rescan.
    FileIndexPrivate::get(index)->handleChange(FSChange({root + "/b.md"}, {}, {}, {}, {}));
    QTest::qWait(50);
    QCOMPARE(lines.size(), 1);
}

void FileIndexTests::rescanReportsDeletionsAtOnceOrAfterTheWindow()
{
    {
        // A flagged deletion at once: long before a window no test waits out.
        IndexedFolder folder({"flagged.md", "vanished.md"}, std::chrono::minutes(10));
        QVERIFY(QFile::remove(folder.root + "/flagged.md"));
        QVERIFY(QFile::remove(folder.root + "/vanished.md"));
        FileIndexPrivate::get(*folder.index)->handleChange(FSChange({}, {folder.root}, {}, {}, {folder.root + "/flagged.md"}));
        // The file without a flag is held for ten minutes, far beyond this wait of one, so exactly
        // one line can be there.
        QTRY_COMPARE_WITH_TIMEOUT(folder.log->lines, QStringList{"deleted " + folder.root + "/flagged.md"}, 60000);
    }
    IndexedFolder folder({"flagged.md", "vanished.md"}, 800ms);
    const QString &root = folder.root;
    FileIndex &index = *folder.index;
    QStringList &lines = folder.log->lines;
    QVERIFY(QFile::remove(root + "/flagged.md"));
    QVERIFY(QFile::remove(root + "/vanished.md"));
    QElapsedTimer timer;
    // Started before the change is handed over, so the time measured at the end covers the whole
    // window.
    timer.start();
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root}, {}, {}, {root + "/flagged.md"}));
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 2, 60000);
    QCOMPARE(lines, (QStringList{"deleted " + root + "/flagged.md", "deleted " + root + "/vanished.md"}));
    // The second line may come only after the 800 ms window has passed.
    QVERIFY(timer.elapsed() >= 800);
}

void FileIndexTests::rescanFolderMovesNeedTheRenameFlag()
{
    IndexedFolder folder({"d/inner.md", "p/inner.md"}, 300ms);
    const QString &root = folder.root;
    FileIndex &index = *folder.index;
    QStringList &lines = folder.log->lines;
    QVERIFY(QDir(root).rename("d", "e"));
    QVERIFY(QDir(root).rename("p", "q"));
    // Both folders are renamed on disk, but only d and e are flagged, so p has no partner to be
    // paired with.
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root}, {}, {root + "/d", root + "/e"}, {}));
    // Two lines in all: neither inner.md gets one of its own, since the folder's line stands for
    // its contents.
    QTRY_COMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("movedDir %1/d -> %1/e").arg(root));
    QCOMPARE(lines[1], QStringLiteral("deletedDir %1/p").arg(root)); // no rename flag: after the window
    QCOMPARE(treeLines(index, root), scanLines(root));
}

void FileIndexTests::rescanKeepsIdentityChangesQuiet()
{
    IndexedFolder folder({"a.md", "spare.md"}, 200ms);
    const QString &root = folder.root;
    FileIndex &index = *folder.index;
    QStringList &lines = folder.log->lines;
    // Replace a.md by another file (new inode), and create a folder below an
    // unindexed one.
    QVERIFY(QFile::remove(root + "/a.md"));
    touch(root + "/a.md");
    touch(root + "/new/sub/n.md");
    // "new/sub" is to be listed although its parent "new" is not yet in the index; both must end
    // up in the tree.
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root, root + "/new/sub"}, {}, {}, {}));
    // Twice the window, so a deletion held back for a.md would have shown by now.
    QTest::qWait(400);
    QVERIFY(lines.isEmpty());
    QCOMPARE(treeLines(index, root), scanLines(root));
}

void FileIndexTests::removedFolderListedLastIsNotBroughtBack()
{
    IndexedFolder folder({"gone/x.md", "stay.md"}, 200ms);
    const QString &root = folder.root;
    FileIndex &index = *folder.index;
    QStringList &lines = folder.log->lines;
    QVERIFY(QDir(root + "/gone").removeRecursively());
    // The parent's listing is applied first, then the vanished folder's own.
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root}, {}, {}, {root + "/gone"}));
    QTRY_COMPARE(lines.size(), 1);
    // Asks for a listing of a folder that is already gone from disk and index. The empty result
    // must neither create it again nor announce its file.
    FileIndexPrivate::get(index)->handleChange(FSChange({}, {root + "/gone"}, {}, {}, {root + "/gone/x.md"}));
    QTest::qWait(100);
    QCOMPARE(lines, QStringList{"deletedDir " + root + "/gone"});
    QCOMPARE(treeLines(index, root), scanLines(root));
}

void FileIndexTests::listingForAStoppedRootIsDropped()
{
    FileWatcher watcher;
    FileScanner scanner;
    // Stands in for the disk: each folder listed holds one a.md, so the roots need not exist.
    scanner.setScanFunction([](const QString &directory, const QSet<QString> &, bool, const FileScanner::Filter &) {
        return QList<RawEntry>{fileEntry(directory, "a.md", 1)};
    });
    FileIndex index(watcher, &scanner);
    FileIndexPrivate::get(index)->handleWatcherEvent(FileWatcher::Event::rootStarted("/r"));
    FileIndexPrivate::get(index)->handleWatcherEvent(FileWatcher::Event::rootStopped("/r"));
    // "/s" serves as a marker. Once it is built, a listing begun earlier for "/r" has had its
    // chance to arrive, with 20 ms more for a straggler.
    FileIndexPrivate::get(index)->handleWatcherEvent(FileWatcher::Event::rootStarted("/s"));
    QTRY_VERIFY(FileIndexPrivate::get(index)->isBuilt("/s"));
    QTest::qWait(20);
    QVERIFY(!FileIndexPrivate::get(index)->isBuilt("/r"));
    // Started again: the new listing builds it.
    FileIndexPrivate::get(index)->handleWatcherEvent(FileWatcher::Event::rootStarted("/r"));
    QTRY_VERIFY(FileIndexPrivate::get(index)->isBuilt("/r"));
    FileIndexPrivate::get(index)->handleWatcherEvent(FileWatcher::Event::rootStopped("/r"));
    QVERIFY(!FileIndexPrivate::get(index)->isBuilt("/r"));
}

void FileIndexTests::filesAndMatchesQueries()
{
    QTemporaryDir dir;
    const QString root = realTemp(dir);
    QVERIFY(QFile::link(root + "/real", root + "/link"));
    const QString r = root + "/real";
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    FileIndexPrivate::get(index)->build(r, {fileEntry(r, "b.md", 1), fileEntry(r, "a.md", 2), fileEntry(r, "B.md", 3),
                    fileEntry(r, "Note.md", 7),
                    folderEntry(r, "d", 4, QList<RawEntry>{fileEntry(r + "/d", "c.md", 5),
                                                           fileEntry(r + "/d", "Note.md", 8),
                                                           fileEntry(r + "/d", "note.md", 9)}),
                    folderEntry(r, "e", 6, QList<RawEntry>{})});
    FileIndexPrivate::get(index)->build(r + "/d", {fileEntry(r + "/d", "c.md", 5)});
    // Capitals sort before small letters, so B.md and Note.md precede a.md.
    QCOMPARE(index.files({r}, true), (QStringList{r + "/B.md", r + "/Note.md", r + "/a.md", r + "/b.md",
                                                  r + "/d/Note.md", r + "/d/c.md", r + "/d/note.md"}));
    QCOMPARE(index.files({r, r + "/d"}, true).size(), 7); // nested roots: listed once
    QCOMPARE(index.files({root + "/real"}, false).size(), 7);
    QVERIFY(index.files({root + "/missing"}, true).isEmpty());
    QVERIFY(index.files({}, true).isEmpty());

    int folds = 0;
    const auto fold = [&](const QString &name) {
        ++folds;
        return name.toLower();
    };
    // Exact names are looked up as they are, with no call of the fold; "C.md" therefore does not
    // find c.md.
    auto byName = index.matches({"c.md", "C.md", "Note.md"}, {}, fold, {r});
    QCOMPARE(folds, 0);
    QCOMPARE(byName.byName.value("c.md"), QStringList{r + "/d/c.md"});
    QVERIFY(!byName.byName.contains("C.md"));
    QStringList notes = byName.byName.value("Note.md");
    // The order of the paths within one name is not part of what is tested.
    notes.sort();
    QCOMPARE(notes, (QStringList{r + "/Note.md", r + "/d/Note.md"}));
    QVERIFY(byName.byKey.isEmpty());
    auto byKey = index.matches({}, {"note.md"}, fold, {r});
    // One fold for each file: four directly in the root and three in "d".
    QCOMPARE(folds, 7);
    QCOMPARE(byKey.byKey.value("note.md").size(), 3);
    QVERIFY(byKey.byName.isEmpty());
    const auto none = index.matches({}, {}, fold, {r});
    QVERIFY(none.byName.isEmpty() && none.byKey.isEmpty());
    // With nothing asked for, no name is folded and the count stays at 7.
    QCOMPARE(folds, 7);
}

void FileIndexTests::sortedFilesFollowCodePointsOfComposedText()
{
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    const QString fullwidthA = QString(QChar(0xFF21));                  // U+FF21
    // Its first UTF-16 unit is 0xD83D, below 0xFF21, so comparing by units would put it before the
    // fullwidth letter.
    const QString emoji = QString::fromUcs4(U"\U0001F600");            // a surrogate pair in UTF-16
    const QString decomposed = QStringLiteral("e\u0301");               // é as e + combining acute
    FileIndexPrivate::get(index)->build("/r", {fileEntry("/r", emoji, 1), fileEntry("/r", fullwidthA, 2), fileEntry("/r", decomposed, 3),
                       fileEntry("/r", "f", 4)});
    // By code point U+FF21 precedes U+1F600 (UTF-16 units would order them the
    // other way), and the decomposed é sorts as U+00E9, after "f".
    QCOMPARE(index.files({"/r"}, true), (QStringList{"/r/f", "/r/" + decomposed, "/r/" + fullwidthA, "/r/" + emoji}));
}

void FileIndexTests::waitUntilRootsBuilt()
{
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    FileIndexPrivate::get(index)->build("/r", {});
    bool done = false;
    // The callback writes to a local variable, and the next line reads it without letting the
    // event loop run.
    index.waitUntilRootsBuilt({"/r"}, 2s, [&] { done = true; });
    QVERIFY(done); // already built: at once

    int calls = 0;
    QElapsedTimer timer;
    timer.start();
    // Ended by the roots being built, long before a timeout no test waits out.
    index.waitUntilRootsBuilt({"/a", "/b"}, std::chrono::minutes(10), [&] { ++calls; });
    // Building "/a" alone does not end the wait; "/b" follows 100 ms later.
    QTimer::singleShot(100, &index, [&] { FileIndexPrivate::get(index)->build("/a", {}); });
    QTimer::singleShot(200, &index, [&] { FileIndexPrivate::get(index)->build("/b", {}); });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 60000);
    FileIndexPrivate::get(index)->build("/b", {}); // a later announcement finds the wait finished
    // Gives a second call time to show before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(calls, 1);

    timer.restart();
    int timeouts = 0;
    index.waitUntilRootsBuilt({"/never"}, 200ms, [&] { ++timeouts; });
    QTRY_COMPARE(timeouts, 1);
    // Allows for a timer that fires slightly early: Qt's coarse timers may by 5 %, which is 10 of
    // 200 ms.
    QVERIFY(timer.elapsed() >= 190);
    QTest::qWait(100);
    QCOMPARE(timeouts, 1);
}

void FileIndexTests::followsOtherProgramsLive()
{
    QTemporaryDir dir;
    const QString root = realTemp(dir);
    // The number is padded to four digits, so 42 gives n0042.md, the file looked for after the
    // rename.
    for (int i = 0; i < 1000; ++i)
        touch(QStringLiteral("%1/notes/n%2.md").arg(root).arg(i, 4, 10, QChar(u'0')));
    touch(root + "/docs/a.md");
    touch(root + "/docs/sub/b.md");
    touch(root + "/trash/x.md");
    touch(root + "/trash/y/z.md");

    FileWatcher watcher(100ms);
    FileScanner scanner;
    // The watcher's 100 ms and this window of 400 ms together stay below the 1200 ms that settle()
    // waits for, so a deletion held back still shows before it returns.
    FileIndex index(watcher, &scanner, 400ms);
    // The callback is empty because the index follows the watcher by itself; the watch only has to
    // make the root known.
    const FileWatcher::Watch watch = watcher.startWatching(root, [](const FSChange &) {});
    QTRY_VERIFY(FileIndexPrivate::get(index)->isBuilt(root));
    QCOMPARE(treeLines(index, root), scanLines(root));
    EventLog log(index);

    // Runs a program inside the root, which lets the commands below use relative names, and
    // requires it to end with exit code 0.
    const auto run = [&](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(root);
        process.start(program, arguments);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
    };

    // A bulk rename by another program, as a version-control checkout does it.
    run("perl", {"-e", "for my $f (glob 'notes/*.md') { (my $t = $f) =~ s/n(\\d+)/renamed-$1/; rename $f, $t or die }"});
    // Each step first waits for what the change must announce (events come late on a
    // busy machine), then for the index to be quiet, so that anything more shows too.
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.size() >= 1000, 30000);
    settle(index);
    // Exactly one announcement per file: after the quiet time, a duplicate or a false deletion
    // would have raised the count.
    QCOMPARE(log.lines.size(), 1000);
    QVERIFY(log.lines.contains(QStringLiteral("moved %1/notes/n0042.md -> %1/notes/renamed-0042.md").arg(root)));
    QVERIFY(std::all_of(log.lines.begin(), log.lines.end(), [](const QString &line) { return line.startsWith("moved "); }));

    log.lines.clear();
    run("mv", {"docs", "archive"});
    QTRY_VERIFY_WITH_TIMEOUT(!log.lines.isEmpty(), 30000);
    settle(index);
    // One line for the folder; a.md and sub/b.md move with it unannounced.
    QCOMPARE(log.lines, QStringList{QStringLiteral("movedDir %1/docs -> %1/archive").arg(root)});

    log.lines.clear();
    run("rm", {"-r", "trash"});
    QTRY_VERIFY_WITH_TIMEOUT(log.lines.contains("deletedDir " + root + "/trash"), 30000);
    settle(index);
    // Other lines may stand beside this one, since rm deletes the contents piece by piece before
    // the folder. That is why the list is not compared as a whole.
    QVERIFY(log.lines.contains("deletedDir " + root + "/trash"));
    // None of the vanished entries may be paired into a move.
    QVERIFY(std::none_of(log.lines.begin(), log.lines.end(), [](const QString &line) { return line.startsWith("moved"); }));

    // After all three changes the index must still match a fresh listing, inodes included.
    QCOMPARE(treeLines(index, root), scanLines(root));
    watcher.stopWatching(watch);
    QVERIFY(!FileIndexPrivate::get(index)->isBuilt(root));
}
