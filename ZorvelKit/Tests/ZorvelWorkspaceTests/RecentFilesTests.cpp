/*
 * Checks how RecentFilesManager keeps one newest-first list per workspace in step with its table.
 * Files enter through addFile, and moves and deletions arrive either as events passed to apply or
 * through a FileIndex; after each, the list in memory and the stored rows are compared. Loading
 * writes nothing by itself, and a list grows past twenty only by loading, since the next addFile
 * trims it. Files that cannot be found at load keep their rows until a background search has
 * settled where they are.
 */
#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelKitCore/UUIDText.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Zorvel;

namespace {

// Later members are built from earlier ones, so their order matters: folder, root, db, then the
// stores, then the id of the workspace the database starts with.
struct RecentHarness {
    QTemporaryDir folder;
    QString root = Fixtures::canonical(folder.path());
    std::shared_ptr<DatabaseWriter> db = Fixtures::workspaceDatabase();
    BookmarkStore bookmarks{db};
    WorkspaceStore store{db, &bookmarks, {}};
    QUuid first = store.spaces().front().id;

    std::unique_ptr<RecentFilesManager> manager()
    {
        // Without an index no reports arrive by themselves, so tests using this manager pass
        // events to apply directly.
        return std::make_unique<RecentFilesManager>(nullptr, store, db, &bookmarks);
    }
    QUrl file(const QString &name) { return QUrl::fromLocalFile(Fixtures::makeFile(root + "/" + name)); }
    // The stored URLs, sorted: files recorded within one millisecond share a time,
    // and rows of equal time load in no fixed order.
    QStringList stored(const QUuid &space)
    {
        return db->read([&](DatabaseConnection &c) {
            QStringList urls;
            // Only root is cut off, so names keep their leading slash, as in "/a.md".
            for (const RecentRecord &row : RecentRecord::fetchForSpace(c, UUIDText::format(space)))
                urls << QUrl(row.url).toLocalFile().mid(root.size());
            urls.sort();
            return urls;
        });
    }
    QStringList names(const QList<QUrl> &urls)
    {
        QStringList result;
        for (const QUrl &url : urls)
            result << url.toLocalFile().mid(root.size());
        return result;
    }
};

} // namespace

void RecentFilesTests::capsAtTwentyAndMovesRepeatsToTheFront()
{
    RecentHarness h;
    auto recents = h.manager();
    // Adds f0 to f20, one more than the list holds, so the oldest, f0, must drop out.
    for (int n = 0; n < 21; ++n)
        recents->addFile(h.file(QStringLiteral("f%1.md").arg(n)), h.first);
    QList<QUrl> urls = recents->recents(h.first);
    QCOMPARE(urls.size(), 20);
    QCOMPARE(urls.front(), h.file("f20.md"));
    QVERIFY(!urls.contains(h.file("f0.md")));

    // With f20 at index 0, index 10 is f10, a file from the middle that has to travel to the
    // front.
    const auto bookmarkBefore = recents->list(h.first)->entries().at(10).bookmarkID;
    QVERIFY(bookmarkBefore);
    const QUrl again = urls.at(10);
    recents->addFile(again, h.first);
    QCOMPARE(recents->recents(h.first).size(), 20);
    QCOMPARE(recents->list(h.first)->entries().front().url, again);
    // Adding a listed file again reuses its bookmark id instead of taking a new one.
    QCOMPARE(recents->list(h.first)->entries().front().bookmarkID, bookmarkBefore);
    QStringList expected = h.names(recents->recents(h.first));
    expected.sort();
    QCOMPARE(h.stored(h.first), expected);
    // An unknown workspace gives an empty list, not a failure.
    QCOMPARE(recents->recents(QUuid::createUuid()), QList<QUrl>());
}

void RecentFilesTests::loadKeepsMoreThanTwentyAndSkipsMissingFiles()
{
    RecentHarness h;
    const QString spaceID = UUIDText::format(h.first);
    h.db->write([&](DatabaseConnection &db) {
        // The times are 0 to 21, so f21 is the newest of the files that exist.
        for (int n = 0; n < 22; ++n)
            RecentRecord{spaceID, h.file(QStringLiteral("f%1.md").arg(n)).toString(), double(n), {}}.insert(db);
        // The newest row of all names a file that was not made and has no bookmark to follow, so
        // it must not appear at the front.
        RecentRecord{spaceID, QUrl::fromLocalFile(h.root + "/gone.md").toString(), 100.0, {}}.insert(db);
    });
    auto recents = h.manager();
    QCOMPARE(recents->recents(h.first).size(), 22);
    QCOMPARE(recents->recents(h.first).front(), h.file("f21.md")); // newest first
    QCOMPARE(h.stored(h.first).size(), 23);                        // nothing written at load
    recents->addFile(h.file("new.md"), h.first);
    // One addition to 22 loaded entries trims the list to 20, and the save brings the table from
    // 23 rows down to the same number.
    QCOMPARE(recents->recents(h.first).size(), 20);
    QCOMPARE(h.stored(h.first).size(), 20);
}

void RecentFilesTests::movesAndDeletionsFollowEveryList()
{
    RecentHarness h;
    const QUuid second = QUuid::createUuid();
    h.store.addSpace(second, "second", "i", {});
    auto recents = h.manager();
    // Added in this order, the newest-first list is a/b.md, a/b/x.md, a/bc.md. All three paths
    // start with the text "a/b", but only a/b/x.md lies inside that folder.
    for (const QUuid &space : {h.first, second}) {
        recents->addFile(h.file("a/bc.md"), space);
        recents->addFile(h.file("a/b/x.md"), space);
        recents->addFile(h.file("a/b.md"), space);
    }
    // Only a/b/x.md may change, to a/c/x.md, and it keeps its place in the middle. Nothing moves
    // on disk: the event alone must be enough.
    recents->apply(FileMoveEvent::movedDir(h.root + "/a/b", h.root + "/a/c"));
    for (const QUuid &space : {h.first, second}) {
        QCOMPARE(h.names(recents->recents(space)), QStringList({"/a/b.md", "/a/c/x.md", "/a/bc.md"}));
        QCOMPARE(h.stored(space), QStringList({"/a/b.md", "/a/bc.md", "/a/c/x.md"}));
    }
    recents->apply(FileDeleteEvent::deletedDir(h.root + "/a/c"));
    // A file deletion matches the whole path, so a/b.md survives the deletion of a/b.
    recents->apply(FileDeleteEvent::deleted(h.root + "/a/b"));
    QCOMPARE(h.names(recents->recents(second)), QStringList({"/a/b.md", "/a/bc.md"}));
    recents->apply(FileMoveEvent::moved(h.root + "/a/b.md", h.root + "/a/bc.md")); // lands on an entry
    // The moved a/b.md takes the path of an entry already listed, and the two become one, in the
    // list and in the table.
    QCOMPARE(h.names(recents->recents(h.first)), QStringList({"/a/bc.md"}));
    QCOMPARE(h.stored(h.first), QStringList({"/a/bc.md"}));
}

void RecentFilesTests::untouchedListsAreNotWritten()
{
    RecentHarness h;
    auto recents = h.manager();
    recents->addFile(h.file("a.md"), h.first);
    // A row only the table knows shows whether the list was rewritten.
    h.db->write([&](DatabaseConnection &db) {
        // The manager has not loaded this row, so saving the list from memory would remove it.
        RecentRecord{UUIDText::format(h.first), QUrl::fromLocalFile(h.root + "/marker.md").toString(), 0.0, {}}
            .insert(db);
    });
    recents->apply(FileMoveEvent::moved(h.root + "/other.md", h.root + "/else.md"));
    // "/a.m" begins the text of "/a.md" but is not a folder above it, so the list is untouched and
    // the marker stays.
    recents->apply(FileDeleteEvent::deletedDir(h.root + "/a.m"));
    QCOMPARE(h.stored(h.first), QStringList({"/a.md", "/marker.md"}));
}

void RecentFilesTests::workspaceEventsAddAndDropLists()
{
    RecentHarness h;
    auto recents = h.manager();
    const QUuid added = QUuid::createUuid();
    h.store.addSpace(added, "new", "i", {});
    // The manager was made before the workspace, so the list must come from the store's event.
    QVERIFY(recents->list(added));
    QCOMPARE(recents->recents(added), QList<QUrl>());
    recents->addFile(h.file("a.md"), added);
    h.store.removeSpace(added);
    QVERIFY(!recents->list(added));
    // Removing the workspace takes its rows along with its list.
    QCOMPARE(h.stored(added), QStringList());
}

void RecentFilesTests::indexReportsReachTheLists()
{
    RecentHarness h;
    FileWatcher watcher;
    FileIndex index(watcher, &FileScanner::shared());
    // This manager is given the index, so the two reports below reach it without any call to
    // apply.
    RecentFilesManager recents(&index, h.store, h.db, &h.bookmarks);
    recents.addFile(h.file("a.md"), h.first);
    recents.addFile(h.file("b.md"), h.first);
    index.handleDidMove(h.root + "/a.md", h.root + "/c.md", false);
    index.handleDidDelete(h.root + "/b.md", false);
    QCOMPARE(h.names(recents.recents(h.first)), QStringList{"/c.md"});
    QCOMPARE(h.stored(h.first), QStringList{"/c.md"});
}

// A recorded file its bookmark finds nowhere at load may have been moved while the
// program was not running: its row is kept by every save until the search below the
// workspaces' roots has ended; then it is back at its place by time, or its row goes
// at once, so that the next launch does not walk the roots for it again.
void RecentFilesTests::unresolvedFilesAreKeptUntilSearched()
{
    RecentHarness h;
    // The search walks the workspaces' roots, so the folder must be one for the moved file to be
    // found.
    h.store.addRootToSpace(QUrl::fromLocalFile(h.root), h.first);
    const QString spaceID = UUIDText::format(h.first);
    std::vector<RecentRecord> rows;
    for (const char *name : {"a.md", "b.md", "c.md"}) {
        const QUrl url = h.file(name);
        // The size before the append serves as the time: a.md gets 0, b.md 1 and c.md 2. The
        // bookmarks are taken while the files are still in their first places.
        rows.push_back({spaceID, url.toString(), double(rows.size()), h.bookmarks.bookmarkID(url)});
    }
    h.db->write([&](DatabaseConnection &db) {
        for (const RecentRecord &row : rows)
            row.insert(db);
    });
    QDir().mkpath(h.root + "/sub");
    QVERIFY(QFile::rename(h.root + "/b.md", h.root + "/sub/b2.md"));
    QVERIFY(QFile::remove(h.root + "/c.md"));

    auto recents = h.manager();
    QCOMPARE(h.names(recents->recents(h.first)), QStringList{"/a.md"});
    recents->addFile(h.file("d.md"), h.first);
    // Saving d.md must not drop the two rows whose files are not found yet.
    QCOMPARE(h.stored(h.first), QStringList({"/a.md", "/b.md", "/c.md", "/d.md"}));
    // The search runs without being asked for, so the test waits. b2.md keeps time 1 and lands
    // between the new d.md and a.md with time 0.
    QTRY_COMPARE(h.names(recents->recents(h.first)), QStringList({"/d.md", "/sub/b2.md", "/a.md"}));
    QCOMPARE(h.stored(h.first), QStringList({"/a.md", "/d.md", "/sub/b2.md"}));
    recents.reset();
    // A fresh manager loads the same order, which shows that the times were stored too.
    QCOMPARE(h.names(h.manager()->recents(h.first)), QStringList({"/d.md", "/sub/b2.md", "/a.md"}));
}
