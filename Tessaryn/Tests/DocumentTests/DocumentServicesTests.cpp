/*
 * Runs the bookmark store, the file index and the document services against real files in a
 * temporary folder and an in-memory database. The first test follows a deletion from the services
 * through the index to the bookmark store. The second saves one note ten times, then drops every
 * store, moves the file and builds new stores over the same database, as a restart would. What the
 * two halves share is the folder, the database, the space and the bookmark's id, so whatever the
 * second half finds was persisted by the first.
 */
#include "DocumentTestSupport.h"
#include "DocumentTests.h"

#include "Core/Editor/Document/IndexedDocumentServices.h"
#include "ZorvelFiles/FileIndex/FileEvents.h"
#include "ZorvelFiles/FileIndex/FileIndex.h"
#include "ZorvelFiles/FileScanner/FileScanner.h"
#include "ZorvelFiles/FileWatcher/FileWatcher.h"
#include "ZorvelFiles/PathUtils.h"
#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/SqlBinding.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/Plugins/PinStore.h"
#include "ZorvelWorkspace/RecentFilesManager.h"
#include "ZorvelWorkspace/WorkspaceStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Zorvel;

namespace {

enum class SaveWay { autosave, saveCommand, saveAsOntoItself };

} // namespace

// Lets the enum travel through a test data column. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(SaveWay)

void DocumentServicesTests::bookmarksAndDeletionsReachTheFileSystemModel()
{
    QTemporaryDir folder;
    // Paths are compared as whole strings below, so the expected ones are built on the canonical
    // form of the folder.
    const QString root = PathUtils::canonicalPath(folder.path());
    auto writer = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    // Migrations are registered before migrate() runs, and the stores that use the tables come
    // after both.
    BookmarkSchema::registerMigrations(migrator);
    migrator.migrate(*writer);
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    BookmarkStore bookmarks{writer, &index};
    Tessaryn::IndexedDocumentServices services(bookmarks, index);

    const QString bookmarked = root + QStringLiteral("/notes.md");
    const QString plain = root + QStringLiteral("/plain.md");
    for (const QString &path : {bookmarked, plain}) {
        // The file closes as each turn of the loop ends, so its bytes are written before a
        // bookmark is added for it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# x\n");
    }
    bookmarks.add(QUrl::fromLocalFile(bookmarked));

    QCOMPARE(services.resolvedBookmarkPath(bookmarked), std::optional<QString>(bookmarked));
    // The control case: this file exists too but has no bookmark, so existing on disk is not
    // enough to get a path back.
    QCOMPARE(services.resolvedBookmarkPath(plain), std::optional<QString>());

    // A document that finds its file gone tells the index, which tells everyone else:
    // here the bookmark store drops the file's bookmark.
    QStringList deleted;
    // The handler writes to a local list by reference, which is why cancel() is called before the
    // test returns.
    const auto cancel = index.onFileDeleted([&](const FileDeleteEvent &event) { deleted << event.path; });
    QVERIFY(QFile::remove(bookmarked));
    services.fileDidDelete(bookmarked);
    // There is no wait here: the event has to arrive before fileDidDelete returns, and exactly
    // once.
    QCOMPARE(deleted, QStringList{bookmarked});
    QCOMPARE(services.resolvedBookmarkPath(bookmarked), std::optional<QString>());
    cancel();
}

void DocumentServicesTests::savedFileKeepsItsBookmark_data()
{
    QTest::addColumn<SaveWay>("way");
    QTest::newRow("autosave") << SaveWay::autosave;
    QTest::newRow("Save") << SaveWay::saveCommand;
    QTest::newRow("Save As onto the same file") << SaveWay::saveAsOntoItself;
}

// Every save puts a new file at the path (a rename over it): the note must keep
// its one bookmark, which must keep the identity of the file now there, so that a
// move made while the app is closed is still followed.
void DocumentServicesTests::savedFileKeepsItsBookmark()
{
    QFETCH(SaveWay, way);
    Tessaryn::Testing::DocumentFixture fixture;
    const QString root = PathUtils::canonicalPath(fixture.m_dir.path());
    auto db = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    ZorvelDatabase::registerMigrations(migrator);
    migrator.migrate(*db);
    const QString path = root + QStringLiteral("/note.md");
    const QUrl url = QUrl::fromLocalFile(path);
    // The fixture writes by its own folder's name while path uses the canonical one; both lead to
    // the same file.
    fixture.write(QStringLiteral("note.md"), "# Note\n");
    QUuid space;
    std::optional<std::int64_t> id;
    {
        // This block is the first run of the app. Its end destroys the stores, so nothing they
        // hold in memory can help the second run.
        FileWatcher watcher;
        FileIndex index{watcher, &FileScanner::shared()};
        // Finding an item by identity is a search of folders: a note at its own
        // path must never need it.
        int searches = 0;
        // Stands in for the index as the finder by identity: it counts the calls and finds
        // nothing, so a search can neither help unnoticed nor go uncounted.
        BookmarkStore bookmarks{db, [&](const BookmarkData::Identity &) {
                                    ++searches;
                                    return std::optional<QString>();
                                }};
        Tessaryn::IndexedDocumentServices services(bookmarks, index);
        // makeManager copies this pointer into each manager, so it is set before the first one is
        // made and cleared before services goes out of scope.
        fixture.services = &services;
        WorkspaceStore workspaces{db, &bookmarks, {QUrl::fromLocalFile(root)}};
        space = workspaces.spaces().front().id;
        RecentFilesManager recents(nullptr, workspaces, db, &bookmarks);

        // Each round uses a new page and manager, and its text ends in a different number, from
        // "Edit 0" to "Edit 9", so every save has a change to write.
        for (int round = 0; round < 10; ++round) {
            // Opening the note registers it, as its tab does, and records it in recents.
            const std::optional<std::int64_t> opened = bookmarks.bookmarkID(url);
            QVERIFY(opened);
            if (!id)
                id = opened;
            // In round 0 this compares the id with itself; from round 1 on it shows that the last
            // save did not cost the note its bookmark.
            QCOMPARE(opened, id);
            recents.addFile(url, space);
            Tessaryn::Testing::FakePage page;
            auto manager = fixture.makeManager(page);
            QVERIFY(fixture.open(*manager, path));
            page.type(*manager, QStringLiteral("# Note\n\nEdit %1\n").arg(round));
            switch (way) {
            case SaveWay::autosave:
                QVERIFY(Tessaryn::Testing::DocumentFixture::autosave(*manager));
                break;
            case SaveWay::saveCommand:
                manager->saveOrShowPanel();
                break;
            case SaveWay::saveAsOntoItself:
                // The scripted panel answers with the note's own path, so Save As goes to the file
                // already open.
                fixture.prompter.saveLocation = path;
                manager->saveAs();
                break;
            }
            // Only the autosave was waited for: the two user saves must have written the file by
            // the time they return.
            QCOMPARE(Tessaryn::Testing::DocumentFixture::read(path), page.text.toUtf8());
        }
        // The pin goes straight into the table with the bookmark's id beside its address, ready
        // for the PinStore of the second run.
        PinTable(space, db, bookmarks).write({{PinTable::storedURL(path), id}});
        QCOMPARE(db->read([&](DatabaseConnection &c) {
                     std::int64_t rows = 0;
                     c.query("SELECT count(*) FROM zorvel_bookmarks WHERE url = ?",
                             [&](const SQLite::Statement &row) { rows = Sql::requiredInteger(row, 0); },
                             BookmarkStore::address(url));
                     return rows;
                 }),
                 std::int64_t(1));
        QCOMPARE(searches, 0);
        fixture.services = nullptr;
    }

    // The app has quit; another program moves the note before the next launch,
    // which loads recents and pins before anything has listed the folder.
    QVERIFY(QDir(root).mkdir(QStringLiteral("archive")));
    const QString moved = root + QStringLiteral("/archive/note.md");
    // A rename inside one file system keeps the file's identity and changes only its path, so the
    // old address alone no longer finds it.
    QVERIFY(QFile::rename(path, moved));
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    // This time the store gets the real index, so a bookmark whose path is gone can be looked for
    // by identity.
    BookmarkStore bookmarks{db, &index};
    WorkspaceStore workspaces{db, &bookmarks, {}};
    RecentFilesManager recents(&index, workspaces, db, &bookmarks);
    QStringList pinnedPaths;
    // The two callbacks act as a small entry table: the first path registered gets entry 0, the
    // next entry 1, and value() turns the number back into the path, or into an empty string when
    // there is none.
    PinStore pins(
        space, db, &bookmarks, [&](const EntryID &entry) { return std::optional<QString>(pinnedPaths.value(entry.raw)); },
        [&](const QString &pinned) {
            pinnedPaths << pinned;
            return EntryID{pinnedPaths.size() - 1};
        });
    pins.findMovedPins({root}, [] {});
    const auto pinned = [&] {
        QStringList paths;
        for (const EntryID &entry : pins.pinned())
            paths << pinnedPaths.value(entry.raw);
        return paths;
    };
    QTRY_COMPARE(recents.recents(space), QList<QUrl>{QUrl::fromLocalFile(moved)});
    // The same id as in the first run: the entry was followed to its new place, not given a new
    // bookmark there.
    QCOMPARE(recents.list(space)->entries().front().bookmarkID, id);
    QTRY_COMPARE(pinned(), QStringList{moved});
}
