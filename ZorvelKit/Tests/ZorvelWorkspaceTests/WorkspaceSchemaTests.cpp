/*
 * Checks the rules the workspace tables enforce themselves, by writing records straight to a
 * database from the fixtures. Roots, recents, pins and tree state hang on a workspace row: they
 * are refused without it or deleted along with it. Bookmarks are referenced more loosely, so
 * deleting one clears the reference and keeps the row. Tests that need valid rows call insertSpace
 * first, and expected refusals are read from succeeds, which turns an exception into false.
 */
#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"

#include <QTest>

using namespace Zorvel;

namespace {

// The records in these tests share this one id, so a single workspace row satisfies them all.
const QString spaceID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

void insertSpace(DatabaseWriter &writer)
{
    writer.write([](DatabaseConnection &db) { SpaceRecord{spaceID, "W", "circlebadge.fill", 0}.insert(db); });
}

// Any std::exception from the write counts as a refusal, so a false result does not tell which
// rule was broken.
bool succeeds(DatabaseWriter &writer, const std::function<void(DatabaseConnection &)> &body)
{
    try {
        writer.write(body);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void WorkspaceSchemaTests::rowsNeedTheirWorkspace()
{
    auto writer = Fixtures::workspaceDatabase();
    const RootRecord root{spaceID, 0, "file:///r/", std::nullopt};
    // The same root is refused here and accepted once the workspace row is in, so the missing
    // workspace is the only difference.
    QVERIFY(!succeeds(*writer, [&](DatabaseConnection &db) { root.insert(db); }));
    QVERIFY(!succeeds(*writer, [&](DatabaseConnection &db) { PinRecord{spaceID, 0, "file:///r/a.md", {}}.insert(db); }));
    insertSpace(*writer);
    QVERIFY(succeeds(*writer, [&](DatabaseConnection &db) { root.insert(db); }));
    // An absent bookmark id is stored as NULL and reads back as absent.
    const auto rows = writer->read([](DatabaseConnection &db) { return RootRecord::fetchForSpace(db, spaceID); });
    QCOMPARE(rows.size(), std::size_t(1));
    // Comparing whole records also covers the absent bookmark id.
    QCOMPARE(rows.front(), root);
}

void WorkspaceSchemaTests::primaryKeysAndKindCheckHold_data()
{
    using Insert = std::function<void(DatabaseConnection &)>;
    QTest::addColumn<Insert>("first");
    QTest::addColumn<Insert>("second");
    QTest::addColumn<bool>("secondSucceeds");
    // The position differs but the insert still fails, so workspace and URL alone identify a root.
    QTest::newRow("root twice, other position")
        << Insert([](DatabaseConnection &db) { RootRecord{spaceID, 0, "file:///r/", {}}.insert(db); })
        << Insert([](DatabaseConnection &db) { RootRecord{spaceID, 1, "file:///r/", {}}.insert(db); }) << false;
    // A different time does not make a second row for the same file.
    QTest::newRow("recent twice")
        << Insert([](DatabaseConnection &db) { RecentRecord{spaceID, "file:///a.md", 1.0, {}}.insert(db); })
        << Insert([](DatabaseConnection &db) { RecentRecord{spaceID, "file:///a.md", 2.0, {}}.insert(db); }) << false;
    // With ignore, the same clash passes without an exception. The case checks only that, not
    // which time is kept.
    QTest::newRow("recent twice, ignored")
        << Insert([](DatabaseConnection &db) { RecentRecord{spaceID, "file:///a.md", 1.0, {}}.insert(db); })
        << Insert([](DatabaseConnection &db) {
               RecentRecord{spaceID, "file:///a.md", 2.0, {}}.insert(db, OnConflict::ignore);
           })
        << true;
    // The first insert does nothing, because only the kind of the second row is being tested.
    QTest::newRow("tree state kind selection")
        << Insert([](DatabaseConnection &) {})
        << Insert([](DatabaseConnection &db) { TreeStateRecord{spaceID, "selection", "/r::/r/a"}.insert(db); })
        << true;
    // Only the kind differs from the case above, so the refusal comes from the check on that
    // column.
    QTest::newRow("tree state kind other")
        << Insert([](DatabaseConnection &) {})
        << Insert([](DatabaseConnection &db) { TreeStateRecord{spaceID, "collapsed", "/r::/r/a"}.insert(db); })
        << false;
}

void WorkspaceSchemaTests::primaryKeysAndKindCheckHold()
{
    using Insert = std::function<void(DatabaseConnection &)>;
    QFETCH(Insert, first);
    QFETCH(Insert, second);
    QFETCH(bool, secondSucceeds);
    auto writer = Fixtures::workspaceDatabase();
    insertSpace(*writer);
    // The first insert has to pass, or a failure of the second would prove nothing about the two
    // together.
    QVERIFY(succeeds(*writer, first));
    QCOMPARE(succeeds(*writer, second), secondSucceeds);
}

void WorkspaceSchemaTests::deletingAWorkspaceCascades()
{
    auto writer = Fixtures::workspaceDatabase();
    insertSpace(*writer);
    // One row goes into each dependent table before the workspace is deleted, all within one
    // write; otherwise the zero counts below would mean nothing.
    writer->write([](DatabaseConnection &db) {
        RootRecord{spaceID, 0, "file:///r/", {}}.insert(db);
        RecentRecord{spaceID, "file:///r/a.md", 1.0, {}}.insert(db);
        TreeStateRecord{spaceID, "expanded", "/r::/r/d"}.insert(db);
        PinRecord{spaceID, 0, "file:///r/a.md", {}}.insert(db);
        QVERIFY(SpaceRecord::deleteOne(db, spaceID));
    });
    for (const char *table : {"zorvel_roots", "zorvel_recents", "zorvel_tree_state", "zorvel_pins"})
        QCOMPARE(Fixtures::count(*writer, std::string("SELECT count(*) FROM ") + table), 0);
}

void WorkspaceSchemaTests::deletingABookmarkClearsReferences()
{
    auto writer = Fixtures::workspaceDatabase();
    insertSpace(*writer);
    writer->write([](DatabaseConnection &db) {
        // The bookmark goes in before the rows that refer to its id, 5.
        db.execute("INSERT INTO zorvel_bookmarks (id, blob, url) VALUES (?, ?, ?)", std::int64_t(5),
                   QByteArray("data"), QStringLiteral("file:///r/"));
        RootRecord{spaceID, 0, "file:///r/", 5}.insert(db);
        RecentRecord{spaceID, "file:///r/a.md", 1.0, 5}.insert(db);
        PinRecord{spaceID, 0, "file:///r/a.md", 5}.insert(db);
        db.execute("DELETE FROM zorvel_bookmarks WHERE id = ?", std::int64_t(5));
    });
    // UNION ALL keeps repeated values; a plain UNION would merge the three NULLs into one row and
    // hide a table that was not cleared. Three results also show that no row was deleted with the
    // bookmark.
    QCOMPARE(Fixtures::column(*writer, "SELECT bookmark_id FROM zorvel_roots "
                                       "UNION ALL SELECT bookmark_id FROM zorvel_recents "
                                       "UNION ALL SELECT bookmark_id FROM zorvel_pins"),
             QStringList({"NULL", "NULL", "NULL"}));
}
