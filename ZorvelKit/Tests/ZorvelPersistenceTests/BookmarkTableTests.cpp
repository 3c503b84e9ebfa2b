/*
 * Checks the bookmark table row by row: the schema its migration leaves behind, how ids are given
 * out, what updating a vanished row does, and which names count as coding keys. The database tests
 * start from a fresh in-memory database that already has the table, so no rows carry over between
 * them. The key test needs no database and runs once for each row of its data slot.
 */
#include "PersistenceTests.h"
#include "TestSupport.h"

#include "ZorvelPersistence/Bookmark/BookmarkRecord.h"
#include "ZorvelPersistence/DatabaseMigrator.h"

#include <QTest>

using namespace Zorvel;

void BookmarkTableTests::migrationCreatesTableAndIndex()
{
    auto writer = TestSupport::bookmarkDatabase();
    const auto schema = writer->read([](DatabaseConnection &db) {
        QStringList objects;
        // Ordering by name puts the table before its index, because "zorvel_bookmarks" is a prefix
        // of "zorvel_bookmarks_url".
        db.query("SELECT type || ' ' || name FROM sqlite_master "
                 "WHERE name LIKE 'zorvel_bookmarks%' ORDER BY name",
                 [&](const SQLite::Statement &row) { objects << Sql::requiredText(row, 0); });
        return objects;
    });
    QCOMPARE(schema, QStringList({"table zorvel_bookmarks", "index zorvel_bookmarks_url"}));
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList({"zorvel-bookmarks-v1"}));
}

void BookmarkTableTests::idsGrowAndAreNeverReused()
{
    auto writer = TestSupport::bookmarkDatabase();
    writer->write([](DatabaseConnection &db) {
        BookmarkRecord a{std::nullopt, QByteArray("a"), "file:///same"};
        BookmarkRecord b{std::nullopt, QByteArray("b"), "file:///same"};
        a.insert(db);
        b.insert(db);
        QCOMPARE(*a.id, 1);
        QCOMPARE(*b.id, 2); // two rows may share a key
        // The row with the highest id is the one to delete: a plain INTEGER PRIMARY KEY would then
        // hand out 2 again, one more than the largest id left.
        db.execute("DELETE FROM zorvel_bookmarks WHERE id = ?", *b.id);
        BookmarkRecord c{std::nullopt, QByteArray("c"), "file:///other"};
        c.insert(db);
        QCOMPARE(*c.id, 3);
        QCOMPARE(BookmarkRecord::fetchNewest(db, "file:///same")->blob, QByteArray("a"));
        QCOMPARE(*BookmarkRecord::fetchOne(db, 3), c);
    });
}

void BookmarkTableTests::updateOfDeletedRowFails()
{
    auto writer = TestSupport::bookmarkDatabase();
    BookmarkRecord record{std::nullopt, QByteArray("a"), "file:///a"};
    writer->write([&](DatabaseConnection &db) { record.insert(db); });
    writer->write([&](DatabaseConnection &db) { db.execute("DELETE FROM zorvel_bookmarks WHERE id = ?", *record.id); });
    // The write must throw, and the empty key list afterwards shows that update did not put the
    // row back.
    QVERIFY_THROWS_EXCEPTION(std::exception, writer->write([&](DatabaseConnection &db) { record.update(db); }));
    QCOMPARE(TestSupport::bookmarkKeys(*writer), QStringList());
}

void BookmarkTableTests::codingKeysAreExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isKey");
    QTest::newRow("id") << "id" << true;
    QTest::newRow("blob") << "blob" << true;
    QTest::newRow("url") << "url" << true;
    QTest::newRow("upper case") << "URL" << false;
    QTest::newRow("column name with table") << "zorvel_bookmarks.url" << false;
}

void BookmarkTableTests::codingKeysAreExact()
{
    QFETCH(QString, name);
    QFETCH(bool, isKey);
    const auto key = BookmarkRecord::codingKey(name);
    QCOMPARE(key.has_value(), isKey);
    // A name that is a key must also come back unchanged from the key.
    if (key)
        QCOMPARE(BookmarkRecord::name(*key), name);
}
