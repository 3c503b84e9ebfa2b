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

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Zorvel;

void DocumentServicesTests::bookmarksAndDeletionsReachTheFileSystemModel()
{
    QTemporaryDir folder;
    const QString root = PathUtils::canonicalPath(folder.path());
    auto writer = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    BookmarkSchema::registerMigrations(migrator);
    migrator.migrate(*writer);
    FileWatcher watcher;
    FileIndex index{watcher, &FileScanner::shared()};
    BookmarkStore bookmarks{writer, &index};
    Tessaryn::IndexedDocumentServices services(bookmarks, index);

    const QString bookmarked = root + QStringLiteral("/notes.md");
    const QString plain = root + QStringLiteral("/plain.md");
    for (const QString &path : {bookmarked, plain}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# x\n");
    }
    bookmarks.add(QUrl::fromLocalFile(bookmarked));

    QCOMPARE(services.resolvedBookmarkPath(bookmarked), std::optional<QString>(bookmarked));
    QCOMPARE(services.resolvedBookmarkPath(plain), std::optional<QString>());

    // A document that finds its file gone tells the index, which tells everyone else:
    // here the bookmark store drops the file's bookmark.
    QStringList deleted;
    const auto cancel = index.onFileDeleted([&](const FileDeleteEvent &event) { deleted << event.path; });
    QVERIFY(QFile::remove(bookmarked));
    services.fileDidDelete(bookmarked);
    QCOMPARE(deleted, QStringList{bookmarked});
    QCOMPARE(services.resolvedBookmarkPath(bookmarked), std::optional<QString>());
    cancel();
}
