/*
 * Exercises BookmarkStore, which gives files and folders database ids that go on resolving after
 * saves, renames and moves. A row holds a key, the percent-encoded file address, and a data blob
 * that records a path and the item's identity on disk. Changes reach the store through apply() or
 * a FileIndex it follows; unreported ones have to be found by a locator or by findMoved. The tests
 * read the rows directly from the database as well as asking the store, so a right answer with a
 * wrong row is still caught.
 */
#include "PersistenceTests.h"
#include "TestSupport.h"

#include "ZorvelPersistence/Bookmark/BookmarkRecord.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"

#include "ZorvelFiles/FileIndex/FileIndex_p.h"
#include "ZorvelFiles/FileScanner/DirectoryListing.h"
#include "ZorvelFiles/PathUtils.h"
#include "Platform/AtomicFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Zorvel;

namespace {

// How the bookmarked file gets replaced: written over at its path, written over after a move the
// store was told of, or written anew after the old file was renamed aside.
enum class Replacement { saved, savedAfterReportedMove, otherFileSavedThere };

// The temporary folder may be reached through a symbolic link, while stored keys hold the
// canonical path; expected keys have to be built from this one.
QString realFolder(const QTemporaryDir &folder)
{
    return PathUtils::canonicalPath(folder.path());
}

// Writes rows straight to the table for tests that look at keys alone. The files need not exist
// and the data is no real bookmark, so these rows are not meant to be resolved. The ids are left
// empty for the database to assign.
void insertKeys(DatabaseWriter &writer, const QStringList &keys)
{
    writer.write([&](DatabaseConnection &db) {
        for (const QString &key : keys) {
            BookmarkRecord record{std::nullopt, QByteArray("data"), key};
            record.insert(db);
        }
    });
}

} // namespace

// Lets QTest carry the enum in a data column; the macro has to be used at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Replacement)

void BookmarkStoreTests::registeringTwiceGivesTheSameID()
{
    QTemporaryDir folder;
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    const QString path = TestSupport::makeFile(folder.filePath("a.md"));
    const auto first = store.bookmarkID(QUrl::fromLocalFile(path));
    QVERIFY(first);
    QCOMPARE(store.bookmarkID(QUrl::fromLocalFile(path)), first);
    // The file was registered by the path the temporary folder reports, yet the one key holds the
    // canonical path.
    QCOMPARE(TestSupport::bookmarkKeys(*writer),
             QStringList({PathUtils::storedAddress(realFolder(folder) + "/a.md", false)}));
}

void BookmarkStoreTests::foldersAreKeyedWithTrailingSlash()
{
    QTemporaryDir folder;
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    QDir().mkpath(folder.filePath("my notes"));
    QVERIFY(store.bookmarkID(QUrl::fromLocalFile(folder.filePath("my notes"))));
    // value(0) gives an empty string when no row was written, so the check below fails with a
    // message rather than on an index out of range.
    const QString key = TestSupport::bookmarkKeys(*writer).value(0);
    QVERIFY2(key.endsWith("/my%20notes/"), qPrintable(key));
}

void BookmarkStoreTests::missingItemGivesNoneAndWritesNothing()
{
    QTemporaryDir folder;
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    QVERIFY(!store.bookmarkID(QUrl::fromLocalFile(folder.filePath("missing.md"))));
    // An address that is not a local file gets no id either.
    QVERIFY(!store.bookmarkID(QUrl("https://example.org/a.md")));
    QCOMPARE(TestSupport::bookmarkKeys(*writer), QStringList());
}

void BookmarkStoreTests::fileSavedAtItsPathKeepsItsRow_data()
{
    QTest::addColumn<Replacement>("replacement");
    QTest::newRow("saved") << Replacement::saved;
    QTest::newRow("saved after a reported move") << Replacement::savedAfterReportedMove;
    // The old file, kept elsewhere, may be found by its identity; the file at the
    // path wins, since a saved file's old identity soon belongs to some other file.
    QTest::newRow("another file saved at its path") << Replacement::otherFileSavedThere;
}

void BookmarkStoreTests::fileSavedAtItsPathKeepsItsRow()
{
    QFETCH(Replacement, replacement);
    QTemporaryDir folder;
    const QString root = realFolder(folder);
    auto writer = TestSupport::bookmarkDatabase();
    int searches = 0;
    // This locator and the counter are held by reference in the store's own locator, so both are
    // declared before the store and outlive it.
    const BookmarkData::Locator treeLocator = TestSupport::treeLocator(root);
    BookmarkStore store(writer, [&](const BookmarkData::Identity &identity) {
        ++searches;
        return treeLocator(identity);
    });
    QString path = TestSupport::makeFile(root + "/a.md");
    const auto id = store.bookmarkID(QUrl::fromLocalFile(path));
    QVERIFY(id);
    if (replacement == Replacement::savedAfterReportedMove) {
        QVERIFY(QFile::rename(path, root + "/b.md"));
        // The move is reported after it was made on disk, and path then follows the file so that
        // the save below hits the new place.
        store.apply(FileMoveEvent::moved(path, root + "/b.md"));
        path = root + "/b.md";
    } else if (replacement == Replacement::otherFileSavedThere) {
        // Renaming rather than deleting keeps the old file's identity in use, so the locator could
        // find it if it were asked.
        QVERIFY(QFile::rename(path, root + "/kept-aside.md"));
    }
    const auto before = BookmarkData::identity(path);
    // The atomic write puts a new file in place of the old one. The check after it makes sure that
    // the identity did change, without which the test would show nothing.
    QVERIFY(Platform::AtomicFileWriter::write(path, "saved"));
    QVERIFY(BookmarkData::identity(path) != before);

    QCOMPARE(store.resolvedURL(*id), QUrl::fromLocalFile(path));
    QCOMPARE(store.bookmarkID(QUrl::fromLocalFile(path)), id);
    QCOMPARE(TestSupport::bookmarkKeys(*writer).size(), 1);
    // No search at all: the file at the recorded path was accepted although its identity differs.
    QCOMPARE(searches, 0);
    // The row took the new identity, so a later move is followed again.
    const QByteArray blob = writer->read([&](DatabaseConnection &db) { return BookmarkRecord::fetchOne(db, *id)->blob; });
    QCOMPARE(blob, BookmarkData::make(path));
}

// Folders differ from files here: a file saved at a bookmarked path keeps the row, but another
// folder at the path gets a row of its own.
void BookmarkStoreTests::replacedFolderGetsANewRow()
{
    QTemporaryDir folder;
    const QString root = realFolder(folder);
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer, TestSupport::treeLocator(root));
    QVERIFY(QDir(root).mkdir("d"));
    const auto first = store.bookmarkID(QUrl::fromLocalFile(root + "/d"));
    // Another folder is put at the path: the bookmark follows the old one, kept
    // elsewhere so that the new one cannot get its inode back.
    QVERIFY(QDir(root).rename("d", "kept-aside"));
    QVERIFY(QDir(root).mkdir("d"));
    const auto second = store.bookmarkID(QUrl::fromLocalFile(root + "/d"));
    // Ids grow with each insert, so a larger one shows that a new row was added and the old one
    // not reused.
    QVERIFY(first && second && *second > *first);
    QCOMPARE(TestSupport::bookmarkKeys(*writer).size(), 2);
    QCOMPARE(store.bookmarkID(QUrl::fromLocalFile(root + "/d")), second);
    // The first id still leads to the old folder, found by its identity, and a folder's address
    // comes back with a trailing slash.
    QCOMPARE(store.resolvedURL(*first), QUrl::fromLocalFile(root + "/kept-aside/"));
}

void BookmarkStoreTests::folderMoveRekeysTheSubtreeOnly()
{
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    // The keys bc.md and b-c begin with the same letters as the moved folder, so a plain prefix
    // match would wrongly take them along. The last key names the folder without its slash: it
    // moves too and takes the folder form, so it ends equal to the first, and two rows may share a
    // key.
    insertKeys(*writer, {"file:///a/b/", "file:///a/b/x.md", "file:///a/b/sub/y.md", "file:///a/bc.md",
                         "file:///a/b-c/", "file:///a/b-c", "file:///a/b"});
    store.apply(FileMoveEvent::movedDir("/a/b", "/a/c"));
    QCOMPARE(TestSupport::bookmarkKeys(*writer),
             QStringList({"file:///a/c/", "file:///a/c/x.md", "file:///a/c/sub/y.md", "file:///a/bc.md",
                          "file:///a/b-c/", "file:///a/b-c", "file:///a/c/"}));
}

void BookmarkStoreTests::fileMoveRekeysOnlyItsRow()
{
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    // A file move matches the whole key: neither the longer name b.mdx nor the key below b.md/
    // changes. The new name is percent-encoded, so "my c.md" is stored as my%20c.md.
    insertKeys(*writer, {"file:///a/b.md", "file:///a/b.md/x", "file:///a/b.mdx"});
    store.apply(FileMoveEvent::moved("/a/b.md", "/a/my c.md"));
    QCOMPARE(TestSupport::bookmarkKeys(*writer),
             QStringList({"file:///a/my%20c.md", "file:///a/b.md/x", "file:///a/b.mdx"}));
}

void BookmarkStoreTests::folderDeletionRemovesTheSubtree()
{
    QTemporaryDir folder;
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    const QString root = realFolder(folder);
    const auto inside = store.bookmarkID(QUrl::fromLocalFile(TestSupport::makeFile(root + "/b/x.md")));
    const auto sibling = store.bookmarkID(QUrl::fromLocalFile(TestSupport::makeFile(root + "/b-c/y.md")));
    const auto folderRow = store.bookmarkID(QUrl::fromLocalFile(root + "/b"));
    QVERIFY(inside && sibling && folderRow);
    // Only the event is sent and the files stay on disk, so the removed row is the one reason for
    // the inside id not to resolve below.
    store.apply(FileDeleteEvent::deletedDir(root + "/b"));
    QCOMPARE(TestSupport::bookmarkKeys(*writer),
             QStringList({PathUtils::storedAddress(root + "/b-c/y.md", false)}));
    QVERIFY(!store.resolvedURL(*inside));
    QVERIFY(store.resolvedURL(*sibling));
}

void BookmarkStoreTests::fileDeletionRemovesOnlyItsRow()
{
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    insertKeys(*writer, {"file:///a/b", "file:///a/b/", "file:///a/b/x.md"});
    store.apply(FileDeleteEvent::deleted("/a/b"));
    QCOMPARE(TestSupport::bookmarkKeys(*writer), QStringList({"file:///a/b/", "file:///a/b/x.md"}));
}

void BookmarkStoreTests::renameByAnotherProgramResolvesStaleAndRenews()
{
    QTemporaryDir folder;
    const QString root = realFolder(folder);
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer, TestSupport::treeLocator(root));
    const auto id = store.bookmarkID(QUrl::fromLocalFile(TestSupport::makeFile(root + "/old.md")));
    QVERIFY(id);
    // Kept to show later that resolving rewrote the row, as the id alone would not reveal it.
    const QByteArray before = writer->read([&](DatabaseConnection &db) { return BookmarkRecord::fetchOne(db, *id)->blob; });

    QDir().mkpath(root + "/moved");
    // A rename keeps the file's identity, and that is what the locator searches for below root.
    QVERIFY(QFile::rename(root + "/old.md", root + "/moved/new.md")); // no event reaches the store

    QCOMPARE(store.resolvedURL(*id), QUrl::fromLocalFile(root + "/moved/new.md"));
    const BookmarkRecord after = writer->read([&](DatabaseConnection &db) { return *BookmarkRecord::fetchOne(db, *id); });
    QVERIFY(after.blob != before);                                            // data renewed
    QCOMPARE(BookmarkData::recordedPath(after.blob), root + "/moved/new.md");
    QCOMPARE(after.url, PathUtils::storedAddress(root + "/old.md", false));   // key untouched
    // A second resolution reads the renewed data and writes nothing.
    QCOMPARE(store.resolvedURL(*id), QUrl::fromLocalFile(root + "/moved/new.md"));

    // Without a locator the moved item cannot be found.
    QFile::rename(root + "/moved/new.md", root + "/again.md");
    // A new store on the same database has no remembered answers and has to work from the row,
    // whose recorded path is gone by now.
    BookmarkStore blind(writer);
    QVERIFY(!blind.resolvedURL(*id));
}

void BookmarkStoreTests::resolvedURLAnswersFromMemoUntilAMove()
{
    QTemporaryDir folder;
    const QString root = realFolder(folder);
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer, TestSupport::treeLocator(root));
    const QUrl url = QUrl::fromLocalFile(TestSupport::makeFile(root + "/d/x.md"));
    QVERIFY(store.bookmarkID(url));
    // This first resolution fills the memo that the next one is answered from.
    QCOMPARE(store.resolvedURL(url), url);
    // The memo answers without the database: even a vanished table does not matter.
    writer->write([](DatabaseConnection &db) { db.executeScript("ALTER TABLE zorvel_bookmarks RENAME TO hidden"); });
    QCOMPARE(store.resolvedURL(url), url);
    // The table has to be back under its name before the move below, which rewrites keys in it.
    writer->write([](DatabaseConnection &db) { db.executeScript("ALTER TABLE hidden RENAME TO zorvel_bookmarks"); });

    QVERIFY(QDir(root).rename("d", "e"));
    store.apply(FileMoveEvent::movedDir(root + "/d", root + "/e"));
    QVERIFY(!store.resolvedURL(url)); // memo dropped, the old key is gone
    const QUrl moved = QUrl::fromLocalFile(root + "/e/x.md");
    QCOMPARE(store.resolvedURL(moved), moved);
}

void BookmarkStoreTests::adoptReusesTheRegisteredRow()
{
    QTemporaryDir folder;
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    const QString path = TestSupport::makeFile(folder.filePath("a.md"));
    const auto id = store.bookmarkID(QUrl::fromLocalFile(path));
    // adopt() takes finished bookmark data instead of an address. For a file that is already
    // registered it must return the existing id and add no row.
    const auto adopted = store.adopt(*BookmarkData::make(path));
    QVERIFY(adopted);
    QCOMPARE(adopted->id, *id);
    QCOMPARE(TestSupport::bookmarkKeys(*writer).size(), 1);

    const QString other = TestSupport::makeFile(folder.filePath("b.md"));
    const auto fresh = store.adopt(*BookmarkData::make(other));
    // A file not seen before gets a new row, and the result carries its address along with the id.
    QVERIFY(fresh && fresh->id > *id);
    QCOMPARE(fresh->url, QUrl::fromLocalFile(other));
}

void BookmarkStoreTests::adoptOfMalformedDataGivesNone()
{
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkStore store(writer);
    QVERIFY(!store.adopt(QByteArray("not a bookmark")));
    // This input is valid JSON, so refusing it takes a check of the values and not just of the
    // syntax.
    QVERIFY(!store.adopt(QByteArray(R"({"version":9,"path":"/","device":"1","inode":"2"})")));
    QCOMPARE(TestSupport::bookmarkKeys(*writer), QStringList());
}

namespace {

// A store that follows a file index of its own, over a scratch folder.
struct IndexedStore {
    // The order of the members matters: root needs folder, index needs watcher, and store needs
    // writer and index. Destruction runs the other way, so the store goes before the index it
    // follows.
    QTemporaryDir folder;
    QString root = PathUtils::canonicalPath(folder.path());
    std::shared_ptr<DatabaseWriter> writer = TestSupport::bookmarkDatabase();
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    BookmarkStore store{writer, &index};
};

} // namespace

void BookmarkStoreTests::indexMovesAndDeletionsRekeyRows()
{
    IndexedStore fixture;
    const QString &root = fixture.root;
    auto &writer = fixture.writer;
    FileIndex &index = fixture.index;
    BookmarkStore &store = fixture.store;
    const QUrl inside = QUrl::fromLocalFile(TestSupport::makeFile(root + "/b/x.md"));
    const QUrl sibling = QUrl::fromLocalFile(TestSupport::makeFile(root + "/b-c/y.md"));
    QVERIFY(store.bookmarkID(inside) && store.bookmarkID(sibling));
    // Fills the memo for the old address, so that the failed lookup after the move also shows that
    // the memo was dropped.
    QCOMPARE(store.resolvedURL(inside), inside);

    // The program's own move, reported to the index, re-keys the subtree at once.
    QVERIFY(QDir(root).rename("b", "moved"));
    // The index passes the move on to the store within this call: the keys are compared right
    // after it, with no event loop in between. The last argument says that the item is a folder.
    index.handleDidMove(root + "/b", root + "/moved", true);
    const QUrl moved = QUrl::fromLocalFile(root + "/moved/x.md");
    QCOMPARE(TestSupport::bookmarkKeys(*writer),
             QStringList({PathUtils::storedAddress(root + "/moved/x.md", false),
                          PathUtils::storedAddress(root + "/b-c/y.md", false)}));
    QVERIFY(!store.resolvedURL(inside));
    QCOMPARE(store.resolvedURL(moved), moved);

    QVERIFY(QFile::remove(root + "/moved/x.md"));
    // The same path for a deletion, this time of a single file; the sibling's row has to stay.
    index.handleDidDelete(root + "/moved/x.md", false);
    QCOMPARE(TestSupport::bookmarkKeys(*writer), QStringList{PathUtils::storedAddress(root + "/b-c/y.md", false)});
}

// Items another program moved, which the index learns of from its listing alone:
// resolving on the GUI thread does not look for them, as that would walk every
// folder; findMoved looks for them below the roots on a worker thread.
void BookmarkStoreTests::movedItemsAreFoundOffTheGUIThread()
{
    IndexedStore fixture;
    const QString &root = fixture.root;
    BookmarkStore &store = fixture.store;
    const auto fileID = store.bookmarkID(QUrl::fromLocalFile(TestSupport::makeFile(root + "/notes/a.md")));
    const auto folderID = store.bookmarkID(QUrl::fromLocalFile(root + "/notes"));
    const auto goneID = store.bookmarkID(QUrl::fromLocalFile(TestSupport::makeFile(root + "/gone.md")));
    QVERIFY(fileID && folderID && goneID);
    QVERIFY(QDir(root).rename("notes", "archive"));
    // The file is renamed as well as its folder, so its new place cannot be worked out from the
    // folder's move alone.
    QVERIFY(QFile::rename(root + "/archive/a.md", root + "/archive/b.md"));
    QVERIFY(QFile::remove(root + "/gone.md"));
    // Rebuilding from a listing tells the index what exists now but reports no move, so the rows
    // still hold the old paths.
    FileIndexPrivate::get(fixture.index)->build(root, DirectoryListing::listDeep(root, {}, nullptr));
    QVERIFY(!store.resolvedURL(*fileID));

    QObject receiver;
    std::optional<BookmarkStore::FoundItems> found;
    // The removed file is asked for as well; it must be absent from the answer rather than come
    // back with an empty address.
    store.findMoved({*fileID, *folderID, *goneID}, {root}, &receiver,
                    [&](const BookmarkStore::FoundItems &items) { found = items; });
    // The answer is never given within the call itself: it arrives through the event loop of the
    // receiver's thread, which has not run yet.
    QVERIFY(!found);
    QTRY_VERIFY(found);
    // The folder and the file inside it are both found, each by its own identity, and the folder's
    // address ends in a slash.
    QCOMPARE(*found, (BookmarkStore::FoundItems{{*fileID, QUrl::fromLocalFile(root + "/archive/b.md")},
                                                {*folderID, QUrl::fromLocalFile(root + "/archive/")}}));
    // The rows were renewed: they resolve on their own now.
    const QByteArray renewed =
        fixture.writer->read([&](DatabaseConnection &db) { return BookmarkRecord::fetchOne(db, *fileID)->blob; });
    QCOMPARE(BookmarkData::recordedPath(renewed), root + "/archive/b.md");
    QCOMPARE(store.resolvedURL(*fileID), QUrl::fromLocalFile(root + "/archive/b.md"));

    // An answer that comes after its receiver is gone is dropped.
    bool late = false;
    {
        QObject gone;
        store.findMoved({*goneID}, {root}, &gone, [&](const BookmarkStore::FoundItems &) { late = true; });
    }
    // Waiting for the workers and then handling events gives a late answer every chance to arrive;
    // only then does the unset flag prove that it was dropped.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!late);
}

// Starts and stops are counted per address: two starts and one stop leave one access open, and the
// second stop brings the count to zero.
void BookmarkStoreTests::securityScopeBalances()
{
    const QUrl url = QUrl::fromLocalFile("/scoped/a.md");
    QVERIFY(SecurityScope::startAccessing(url));
    QVERIFY(SecurityScope::startAccessing(url));
    SecurityScope::stopAccessing(url);
    QCOMPARE(SecurityScope::openAccessCount(url), 1);
    SecurityScope::stopAccessing(url);
    SecurityScope::stopAccessing(url); // an unmatched stop does not go below zero
    QCOMPARE(SecurityScope::openAccessCount(url), 0);
    // Starting again must give one. Had the unmatched stop been counted as minus one, this start
    // would only have reached zero.
    QVERIFY(SecurityScope::startAccessing(url));
    QCOMPARE(SecurityScope::openAccessCount(url), 1);
    // Leaves the count at zero for whatever runs next in this process.
    SecurityScope::stopAccessing(url);
}
