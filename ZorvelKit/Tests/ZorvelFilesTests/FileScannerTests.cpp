/*
 * Checks directory listing, the merging of overlapping scan requests, and a search for files by
 * device and inode number. The listing tests build real folders in a QTemporaryDir and compare the
 * results by name or as flattened paths, with listWithFileManager as a second source for some
 * answers. The merging tests replace the scan function with one that records its arguments, so
 * results don't depend on disk contents. Those tests post requests, let the QTRY macros run the
 * event loop until the callbacks have logged, and only then look at the recorded calls.
 */
#include "ZorvelFilesTests.h"

#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileScanner/IdentitySearch.h"
#include "TestSupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <sys/time.h>

using namespace Zorvel;

namespace {

using TestSupport::touch;

QStringList names(const QList<RawEntry> &entries)
{
    QStringList result;
    for (const RawEntry &entry : entries)
        result << entry.name;
    return result;
}

// Every path of a listing, depth first, with "/" after folders that were listed.
QStringList flatten(const QList<RawEntry> &entries)
{
    QStringList result;
    for (const RawEntry &entry : entries) {
        // The slash depends on children being set, not on it having elements: a listed but empty
        // folder gets one, a folder left unlisted does not.
        result << entry.path + (entry.children ? QStringLiteral("/") : QString());
        if (entry.children)
            result << flatten(*entry.children);
    }
    return result;
}

// A scanner whose scan function records its calls and answers without a disk.
struct DisklessScanner {
    struct Call {
        QString directory;
        QSet<QString> known;
        bool deep;
    };
    FileScanner scanner;
    // The calls and the mutex are shared pointers because the scan function holds its own copies,
    // so they stay valid for a scan that outlives this struct.
    std::shared_ptr<QList<Call>> calls = std::make_shared<QList<Call>>();
    std::shared_ptr<QMutex> mutex = std::make_shared<QMutex>();

    DisklessScanner(std::function<void()> whileScanning = {})
    {
        scanner.setScanFunction([calls = calls, mutex = mutex, whileScanning](
                                    const QString &directory, const QSet<QString> &known, bool deep,
                                    const FileScanner::Filter &) {
            {
                // The lock covers only the append. A whileScanning hook that blocks therefore
                // doesn't hold the mutex, and callCount() can still be used meanwhile.
                QMutexLocker lock(mutex.get());
                calls->append({directory, known, deep});
            }
            if (whileScanning)
                whileScanning();
            RawEntry entry;
            entry.name = QStringLiteral("x.md");
            entry.path = directory + QStringLiteral("/x.md");
            return QList<RawEntry>{entry};
        });
    }
    qsizetype callCount() const
    {
        QMutexLocker lock(mutex.get());
        return calls->size();
    }
};

} // namespace

void FileScannerTests::markdownListingIsFilteredAndSorted()
{
    QTemporaryDir dir;
    for (const char *file : {"b.md", "A.md", "img.png"})
        touch(dir.path() + "/" + file);
    for (const char *folder : {".git", "Zeta", "alpha"})
        QVERIFY(QDir(dir.path()).mkdir(folder));
    const auto bulk = FileScanner::list(dir.path(), FileFilter::markdownEditor());
    QVERIFY(bulk);
    // Folders come before files and case is ignored within each group, so alpha precedes Zeta and
    // A.md precedes b.md. The filter drops .git and img.png.
    QCOMPARE(names(*bulk), (QStringList{"alpha", "Zeta", "A.md", "b.md"}));
    QCOMPARE(names(FileScanner::listWithFileManager(dir.path(), FileFilter::markdownEditor())),
             (QStringList{"alpha", "Zeta", "A.md", "b.md"}));
    const RawEntry &alpha = bulk->first();
    QVERIFY(alpha.isDirectory);
    // Entry paths are built on the canonical directory, so the expected value must be resolved
    // too: the temporary folder may itself be reached through a symbolic link.
    QCOMPARE(alpha.path, QDir(dir.path()).canonicalPath() + "/alpha");
    QVERIFY(alpha.deviceINode.has_value());
    QVERIFY(alpha.modified.has_value());
    // A plain listing covers one level and leaves children unset, which differs from an empty
    // list, the mark of a folder that was listed and had nothing in it.
    QVERIFY(!alpha.children.has_value());
}

void FileScannerTests::numbersSortByValue()
{
    QTemporaryDir dir;
    for (const char *file : {"note10.md", "note2.md", "Note1.md", "note 3.md"})
        touch(dir.path() + "/" + file);
    // Digit runs compare as numbers, so 2 comes before 10, and the capital N makes no difference.
    // The space in "note 3.md" sorts ahead of any digit, which puts 3 before 1 here.
    QCOMPARE(names(*FileScanner::list(dir.path())),
             (QStringList{"note 3.md", "Note1.md", "note2.md", "note10.md"}));
}

void FileScannerTests::unfilteredListingKeepsHiddenEntries()
{
    QTemporaryDir dir;
    touch(dir.path() + "/.env");
    touch(dir.path() + "/data.csv");
    QVERIFY(QDir(dir.path()).mkdir(".git"));
    QCOMPARE(names(*FileScanner::list(dir.path())), (QStringList{".git", ".env", "data.csv"}));
    QCOMPARE(names(*FileScanner::list(dir.path(), FileFilter::excludingHidden())),
             (QStringList{"data.csv"}));
}

void FileScannerTests::symbolicLinksAreFilesAndNotDescended()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("real/inner"));
    touch(dir.path() + "/real/inner/a.md");
    QVERIFY(QFile::link(dir.path() + "/real", dir.path() + "/link"));
    const QList<RawEntry> tree = FileScanner::scan(dir.path());
    // By name alone "link" would come before "real". It comes second because a link to a folder
    // counts as a file, and files follow folders.
    QCOMPARE(names(tree), (QStringList{"real", "link"}));
    QVERIFY(!tree[1].isDirectory);
    QVERIFY(!tree[1].children.has_value());
    QCOMPARE(names(*tree[0].children), QStringList{"inner"});
    QCOMPARE(names(*(*tree[0].children)[0].children), QStringList{"a.md"});
}

void FileScannerTests::emptyAndMissingDirectories()
{
    QTemporaryDir dir;
    // The optional separates an empty folder (a set, empty list) from one that can't be listed (no
    // value). listWithFileManager and scan have no such distinction and return an empty list for a
    // missing folder.
    const auto empty = FileScanner::list(dir.path());
    QVERIFY(empty.has_value());
    QVERIFY(empty->isEmpty());
    const QString missing = dir.path() + "/missing";
    QVERIFY(!FileScanner::list(missing).has_value());
    QVERIFY(FileScanner::listWithFileManager(missing).isEmpty());
    QVERIFY(FileScanner::scan(missing).isEmpty());
    touch(dir.path() + "/file.md");
    QVERIFY(!FileScanner::list(dir.path() + "/file.md").has_value()); // not a directory
}

void FileScannerTests::modificationAtTheEpochIsAbsent()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/old.md";
    touch(path);
    // utimes takes the access time first and the modification time second; zeros set both to the
    // epoch. A modification time of exactly zero is then expected to be reported as no date.
    const struct timeval times[2] = {{0, 0}, {0, 0}};
    QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
    touch(dir.path() + "/new.md");
    const QList<RawEntry> entries = *FileScanner::list(dir.path());
    QCOMPARE(names(entries), (QStringList{"new.md", "old.md"}));
    QVERIFY(entries[0].modified.has_value());
    QVERIFY(!entries[1].modified.has_value());
}

void FileScannerTests::knownDirectoriesStayUnlisted()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(root).mkpath("a/deep"));
    QVERIFY(QDir(root).mkpath("b/deep"));
    touch(root + "/b/deep/x.md");
    // A known folder still appears as an entry but is not descended into, so "a" has no slash and
    // a/deep is missing. "b" is not known and comes with its whole subtree.
    const QList<RawEntry> partial = FileScanner::list(root, QSet<QString>{root + "/a"});
    QCOMPARE(flatten(partial), (QStringList{root + "/a", root + "/b/", root + "/b/deep/",
                                            root + "/b/deep/x.md"}));
    // With nothing known, every folder is walked, including the empty a/deep, which gets its
    // slash.
    const QList<RawEntry> full = FileScanner::list(root, QSet<QString>{});
    QCOMPARE(flatten(full), (QStringList{root + "/a/", root + "/a/deep/", root + "/b/",
                                         root + "/b/deep/", root + "/b/deep/x.md"}));
}

void FileScannerTests::deepScanMatchesTheFileManagerListing()
{
    // Enough folders for the walk to use helper threads; every folder must
    // be listed exactly once and land in its own parent.
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // The 40 leaf folders are spread over f0 to f6 by i % 7; i = 8, for example, makes
        // f1/g8/n8.md. A subtree attached to the wrong parent would change the flattened paths.
        const QString folder = QStringLiteral("%1/f%2/g%3").arg(root).arg(i % 7).arg(i);
        QVERIFY(QDir().mkpath(folder));
        touch(folder + QStringLiteral("/n%1.md").arg(i));
    }
    // A std::function is used because the lambda calls itself by name, which it can do through the
    // reference capture.
    std::function<QList<RawEntry>(const QString &)> viaFileManager = [&](const QString &path) {
        QList<RawEntry> entries = FileScanner::listWithFileManager(path);
        for (RawEntry &entry : entries) {
            if (entry.isDirectory)
                entry.children = viaFileManager(entry.path);
        }
        return entries;
    };
    QCOMPARE(flatten(FileScanner::scan(root)), flatten(viaFileManager(root)));
}

void FileScannerTests::coalescedRequestsShareOneScan()
{
    DisklessScanner recording;
    QStringList log;
    // Both requests are posted before the event loop runs, so they fall into one batch.
    recording.scanner.coalescedScan("/r", false, {"/r/a"}, [&](const QList<RawEntry> &e, bool deep) {
        log << QStringLiteral("first %1 %2").arg(e.size()).arg(deep);
    });
    recording.scanner.coalescedScan("/r", false, {"/r/a", "/r/b"}, [&](const QList<RawEntry> &e, bool deep) {
        log << QStringLiteral("second %1 %2").arg(e.size()).arg(deep);
    });
    QTRY_COMPARE(log.size(), 2);
    QCOMPARE(log, (QStringList{"first 1 0", "second 1 0"}));
    QCOMPARE(recording.callCount(), 1);
    // Only folders known to both requests may be skipped: {a} and {a, b} leave {a}. Skipping b as
    // well would deny the first caller a subtree it doesn't have.
    QCOMPARE(recording.calls->first().known, QSet<QString>{"/r/a"});
    QVERIFY(!recording.calls->first().deep);

    // Idle again: the next request schedules a new scan.
    recording.scanner.coalescedScan("/r", false, {}, [&](const QList<RawEntry> &, bool) { log << "third"; });
    QTRY_COMPARE(log.size(), 3);
    QCOMPARE(recording.callCount(), 2);
}

void FileScannerTests::deepRequestMakesTheBatchDeep()
{
    DisklessScanner recording;
    QList<bool> flags;
    recording.scanner.coalescedScan("/r", false, {"/r/a"}, [&](const QList<RawEntry> &, bool deep) { flags << deep; });
    recording.scanner.coalescedScan("/r", true, {}, [&](const QList<RawEntry> &, bool deep) { flags << deep; });
    QTRY_COMPARE(flags.size(), 2);
    // One deep request raises the whole batch, and the caller that asked for a shallow scan is
    // told so through its flag.
    QCOMPARE(flags, (QList<bool>{true, true}));
    QCOMPARE(recording.callCount(), 1);
    QVERIFY(recording.calls->first().deep);
    QVERIFY(recording.calls->first().known.isEmpty());
}

void FileScannerTests::requestsDuringAScanGetTheNextScan()
{
    auto started = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    auto first = std::make_shared<std::atomic<bool>>(true);
    DisklessScanner recording([=] {
        // exchange returns true only for the first scan, which signals that it has begun and then
        // waits. Later scans pass straight through; otherwise the second would wait for a permit
        // that nobody gives.
        if (first->exchange(false)) {
            started->release();
            release->acquire();
        }
    });
    QStringList log;
    recording.scanner.coalescedScan("/r", false, {}, [&](const QList<RawEntry> &, bool deep) {
        log << QStringLiteral("first %1").arg(deep);
    });
    // The second request must not be posted until the first scan is inside the scan function.
    // Posted earlier, it would join the first batch and both would share one deep scan.
    QTRY_VERIFY(started->available() > 0);
    recording.scanner.coalescedScan("/r", true, {}, [&](const QList<RawEntry> &, bool deep) {
        log << QStringLiteral("second %1").arg(deep);
    });
    release->release();
    QTRY_COMPARE(log.size(), 2);
    // The first callback still reports a shallow scan: a deep request arriving midway doesn't
    // alter the scan already running.
    QCOMPARE(log, (QStringList{"first 0", "second 1"}));
    QCOMPARE(recording.callCount(), 2);
}

void FileScannerTests::deliveryMayRequestAgain()
{
    DisklessScanner recording;
    QStringList log;
    recording.scanner.coalescedScan("/r", false, {}, [&](const QList<RawEntry> &, bool) {
        log << "outer";
        // This request is made from within a delivery. The inner lambda refers to the test's own
        // log, not to the outer closure, so it stays valid once the outer callback is gone.
        recording.scanner.coalescedScan("/r", false, {}, [&](const QList<RawEntry> &, bool) { log << "inner"; });
    });
    recording.scanner.coalescedScan("/r", false, {}, [&](const QList<RawEntry> &, bool) { log << "sibling"; });
    QTRY_COMPARE(log.size(), 3);
    // The sibling belongs to the batch being delivered, so it is served before the inner request,
    // which needs a second scan of its own.
    QCOMPARE(log, (QStringList{"outer", "sibling", "inner"}));
    QCOMPARE(recording.callCount(), 2);
}

// The walk for items moved while nothing watched ends before its next folder once it is
// asked to stop, so that a quit never waits for it to go through every folder.
void FileScannerTests::identitySearchStopsWhenAsked()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("a/b/c"));
    const QString deep = dir.path() + "/a/b/c/deep.md";
    touch(deep);
    struct stat info {};
    // The identity is read straight from the file system, so the search has to match the device
    // and inode pair without being given a name.
    QCOMPARE(::stat(QFile::encodeName(deep).constData(), &info), 0);
    const FileDeviceINode identity{qint64(info.st_dev), quint64(info.st_ino)};

    QCOMPARE(IdentitySearch::find({dir.path()}, {identity}, nullptr).value(identity), QFileInfo(deep).canonicalFilePath());
    int asked = 0;
    // The first query makes asked 1, and 1 > 1 is false, so the walk goes on; the second makes it
    // 2 and stops it. As deep.md lies three folders below the root, the result must be empty.
    QVERIFY(IdentitySearch::find({dir.path()}, {identity}, nullptr, [&asked] { return ++asked > 1; }).isEmpty());
    QCOMPARE(asked, 2); // the root was listed, and nothing after it
}
