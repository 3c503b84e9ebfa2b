/*
 * Drives the database layer against real SQLite databases, in memory where that is enough and in
 * temporary files where the journal, locks or reopening matter. The tests cover connection
 * settings, rollback, notices about lost writes, the writer's exclusive hold on its file,
 * migrations, and the process-wide holder of the current writer. The helpers in the anonymous
 * namespace read through the writer under test, since a second connection to its file would be
 * refused.
 */
#include "PersistenceTests.h"
#include "TestSupport.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseError.h"
#include "ZorvelPersistence/PersistenceSchema.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "Platform/UserNotices.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Prerequisite.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <QTest>

using namespace Zorvel;

namespace {

// Returns the first column of the last row the query gives. Without a row the result is -1, so an
// empty result cannot pass for a count of 0.
std::int64_t scalar(DatabaseWriter &writer, const std::string &sql)
{
    return writer.read([&](DatabaseConnection &db) {
        std::int64_t value = -1;
        db.query(sql, [&](const SQLite::Statement &row) { value = Sql::requiredInteger(row, 0); });
        return value;
    });
}

// Works like scalar for text; a query without rows gives a null string.
QString text(DatabaseWriter &writer, const std::string &sql)
{
    return writer.read([&](DatabaseConnection &db) {
        QString value;
        db.query(sql, [&](const SQLite::Statement &row) { value = Sql::requiredText(row, 0); });
        return value;
    });
}

bool tableExists(DatabaseWriter &writer, const QString &name)
{
    return writer.read([&](DatabaseConnection &db) {
        bool found = false;
        db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                 [&](const SQLite::Statement &) { found = true; }, name);
        return found;
    });
}

// A small schema with one foreign key, split over two migrations. It lets the tests check the
// order of migrations as well as rows in children that point to no parent.
struct ParentChildSchema {
    static void registerMigrations(DatabaseMigrator &migrator)
    {
        migrator.registerMigration("parents", [](DatabaseConnection &db) {
            db.executeScript("CREATE TABLE parents (id INTEGER PRIMARY KEY)");
        });
        migrator.registerMigration("children", [](DatabaseConnection &db) {
            db.executeScript("CREATE TABLE children (parent INTEGER NOT NULL REFERENCES parents ON DELETE CASCADE)");
        });
    }
};
// A struct with nothing but a static registerMigrations is enough to meet the concept, which is
// checked here at compile time.
static_assert(PersistenceSchema<ParentChildSchema>);

} // namespace

void DatabaseTests::fileDatabaseUsesWalAndEnforcesForeignKeys()
{
    // Declared before the writer and so destroyed after it: the database is closed by the time its
    // folder is deleted.
    QTemporaryDir folder;
    auto writer = DatabaseWriter::openFile(folder.filePath("app.sqlite"), std::chrono::seconds(5));
    QCOMPARE(text(*writer, "PRAGMA journal_mode"), QStringLiteral("wal"));
    QCOMPARE(scalar(*writer, "PRAGMA synchronous"), 1); // NORMAL
    // SQLite keeps this setting per connection and not in the file, so it has to be set at each
    // opening, in memory as well as on disk.
    QCOMPARE(scalar(*writer, "PRAGMA foreign_keys"), 1);
    // The five seconds passed to openFile, in milliseconds.
    QCOMPARE(scalar(*writer, "PRAGMA busy_timeout"), 5000);

    auto memory = DatabaseWriter::openInMemory();
    QVERIFY(memory->isInMemory());
    QCOMPARE(scalar(*memory, "PRAGMA foreign_keys"), 1);
    QCOMPARE(scalar(*memory, "PRAGMA busy_timeout"), 0);
}

void DatabaseTests::writeRollsBackWhenTheFunctionThrows()
{
    auto writer = DatabaseWriter::openInMemory();
    writer->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE t (v TEXT)"); });
    // The insert itself succeeds before the throw, so a count of 0 can only come from the
    // rollback. The exception must also reach the caller with its own type.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, writer->write([](DatabaseConnection &db) {
        db.execute("INSERT INTO t (v) VALUES (?)", QStringLiteral("kept?"));
        throw std::runtime_error("stop");
    }));
    QCOMPARE(scalar(*writer, "SELECT count(*) FROM t"), 0);

    // Values are bound, never pasted: quotes and SQL in a value stay a value.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    writer->write([&](DatabaseConnection &db) { db.execute("INSERT INTO t (v) VALUES (?)", hostile); });
    QCOMPARE(text(*writer, "SELECT v FROM t"), hostile);
}

// A spell begins with the first write lost to the disk and ends when a write that needs the disk
// goes through. Here the duplicate "first" gives no notice, the large values 1 and 2 give one
// between them, "second" ends the spell, and large value 3 gives a new notice.
void DatabaseTests::writeLostToTheDiskIsToldOncePerSpell()
{
    TestSupport::FullDisk disk(1024 * 1024);
    REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    const QString path = disk.filePath(QStringLiteral("app.sqlite"));
    auto writer = DatabaseWriter::openFile(path, std::chrono::seconds(5));
    // UNIQUE gives the test a way to make a statement fail for a reason that has nothing to do
    // with the disk.
    writer->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE t (v TEXT UNIQUE)"); });
    const auto insert = [&](const QString &value) {
        try {
            writer->write([&](DatabaseConnection &db) { db.execute("INSERT INTO t (v) VALUES (?)", value); });
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    QVERIFY(insert(QStringLiteral("first")));
    // Empties the queue, so that the counts below include only notices raised from here on.
    Platform::UserNotices::takePending();

    // A statement's own mistake is the caller's to handle: nobody is told.
    QVERIFY(!insert(QStringLiteral("first")));
    QVERIFY(Platform::UserNotices::takePending().isEmpty());

    // Writes the full disk refuses are told once, naming the database.
    QVERIFY(disk.fill());
    // Large enough to need new pages on the full disk. The digit added to each copy keeps the
    // values distinct, so UNIQUE cannot be what refuses them.
    const QString large(200000, QLatin1Char('x'));
    QVERIFY(!insert(large + QLatin1Char('1')));
    // A write that changes nothing goes through without the disk: the spell goes on.
    writer->write([](DatabaseConnection &db) { db.execute("DELETE FROM t WHERE v = ?", QStringLiteral("none")); });
    QVERIFY(!insert(large + QLatin1Char('2')));
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(path), qPrintable(notices.first().message));
    // Only "first" is stored: the duplicate and both large values left no row.
    QCOMPARE(scalar(*writer, "SELECT count(*) FROM t"), 1);

    // Once a write goes through again, the next lost one is told again.
    QVERIFY(disk.makeRoom());
    QVERIFY(insert(QStringLiteral("second")));
    QVERIFY(disk.fill());
    QVERIFY(!insert(large + QLatin1Char('3')));
    QCOMPARE(Platform::UserNotices::takePending().size(), 1);
}

void DatabaseTests::databaseIsHeldByItsWriterAlone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("app.sqlite"));

    // A database another program holds for writing is not taken over.
    {
        // The end of this block closes the connection and drops its open transaction, which leaves
        // the file free for the writer opened below.
        SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("PRAGMA journal_mode = WAL");
        other.exec("BEGIN IMMEDIATE");
        // The short timeout matters because openFile may wait that long for the lock before it
        // gives up.
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, DatabaseWriter::openFile(path, std::chrono::milliseconds(100)));
    }

    // Once the writer has it, no other connection reads or writes it, so none can
    // refuse the writer's writes, and its write-ahead log needs no shared index file.
    auto writer = DatabaseWriter::openFile(path, std::chrono::milliseconds(100));
    writer->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE t (v TEXT)"); });
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    QVERIFY_THROWS_EXCEPTION(SQLite::Exception, other.exec("BEGIN IMMEDIATE"));
    // In WAL mode a writer does not normally block readers, so a refused read shows that the hold
    // is exclusive and more than a write lock.
    QVERIFY_THROWS_EXCEPTION(SQLite::Exception, other.execAndGet("SELECT count(*) FROM t"));
    writer->write([](DatabaseConnection &db) { db.executeScript("INSERT INTO t VALUES ('x')"); });
    QCOMPARE(scalar(*writer, "SELECT count(*) FROM t"), 1);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-shm")));
    QCOMPARE(scalar(*writer, "PRAGMA mmap_size"), 0);
}

void DatabaseTests::migratorAppliesEachMigrationOnceInOrder()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    int runs = 0;
    // Builds a new migrator on each call, as a restarted program would. The "count" migration adds
    // to the same runs variable through both migrators, so a second application would show as 2.
    auto migrator = [&] {
        DatabaseMigrator m;
        ParentChildSchema::registerMigrations(m);
        m.registerMigration("count", [&](DatabaseConnection &) { ++runs; });
        return m;
    };
    {
        // This writer has to be gone before the file is opened again, since a held database
        // refuses a second connection.
        auto writer = DatabaseWriter::openFile(path, std::chrono::seconds(5));
        // Asking a database that has not been migrated gives an empty list, not an error.
        QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList());
        migrator().migrate(*writer);
        QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer),
                 QStringList({"parents", "children", "count"}));
    }
    auto reopened = DatabaseWriter::openFile(path, std::chrono::seconds(5));
    migrator().migrate(*reopened);
    // Still 1 after the second migrate: the record of applied migrations was read back from the
    // file.
    QCOMPARE(runs, 1);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*reopened), QStringList({"parents", "children", "count"}));
}

// A failing migration is undone as a whole and ends the run. "first" stays applied, "second" loses
// even the table it had already created, and "third" is not started.
void DatabaseTests::failingMigrationLeavesNothingBehind()
{
    auto writer = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    migrator.registerMigration("first", [](DatabaseConnection &db) {
        db.executeScript("CREATE TABLE first (id INTEGER)");
    });
    migrator.registerMigration("second", [](DatabaseConnection &db) {
        db.executeScript("CREATE TABLE second_a (id INTEGER)");
        db.executeScript("CREATE TABLE first (id INTEGER)"); // already exists: fails midway
    });
    // Would succeed if it ran, so the missing table shows that migrate stopped at the failure
    // before it.
    migrator.registerMigration("third", [](DatabaseConnection &db) {
        db.executeScript("CREATE TABLE third (id INTEGER)");
    });
    QVERIFY_THROWS_EXCEPTION(std::exception, migrator.migrate(*writer));
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList({"first"}));
    QVERIFY(tableExists(*writer, "first"));
    QVERIFY(!tableExists(*writer, "second_a"));
    QVERIFY(!tableExists(*writer, "third"));
    QCOMPARE(scalar(*writer, "PRAGMA foreign_keys"), 1); // restored after the failure
}

void DatabaseTests::migrationRunsWithoutForeignKeysButIsChecked()
{
    auto writer = DatabaseWriter::openInMemory();
    DatabaseMigrator migrator;
    ParentChildSchema::registerMigrations(migrator);
    // A row may point nowhere while the body runs, as long as it is mended before commit.
    migrator.registerMigration("mended", [](DatabaseConnection &db) {
        // With enforcement on, this insert would fail at once, because parent 7 arrives only with
        // the next statement.
        db.executeScript("INSERT INTO children (parent) VALUES (7)");
        db.executeScript("INSERT INTO parents (id) VALUES (7)");
    });
    migrator.registerMigration("dangling", [](DatabaseConnection &db) {
        db.executeScript("INSERT INTO children (parent) VALUES (8)");
    });
    // A try block instead of the throwing macro, so that the message can be checked for the kind
    // of constraint that failed.
    try {
        migrator.migrate(*writer);
        QFAIL("a dangling foreign key must fail the migration");
    } catch (const DatabaseError &error) {
        QVERIFY(QString::fromUtf8(error.what()).contains("FOREIGN KEY"));
    }
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList({"parents", "children", "mended"}));
    // The one row left is child 7; child 8 went with the rollback of "dangling".
    QCOMPARE(scalar(*writer, "SELECT count(*) FROM children"), 1);
}

// Both calls run in a forked child, so the expected abort ends the child and the test run goes on.
void DatabaseTests::holderStopsTheProcessWhenUnset()
{
    QVERIFY(TestSupport::stopsTheProcess([] { ZorvelDatabase::writer(); }));
    QVERIFY(TestSupport::stopsTheProcess([] { BookmarkStore::shared(); }));
}

void DatabaseTests::holderReplacesAndReleasesTheWriter()
{
    // A weak pointer watches the writer without keeping it alive, so expired() tells whether the
    // holder still owns it.
    std::weak_ptr<DatabaseWriter> first;
    {
        auto writer = DatabaseWriter::openInMemory();
        first = writer;
        ZorvelDatabase::open(writer);
        QCOMPARE(ZorvelDatabase::writer().get(), writer.get());
        QCOMPARE(ZorvelDatabase::writer().get(), writer.get());
    }
    // The local pointer is gone here, so the holder's own reference is what keeps the writer
    // alive.
    QVERIFY(!first.expired());
    auto second = DatabaseWriter::openInMemory();
    ZorvelDatabase::open(second);
    // Opening the second writer must drop the last reference to the first, or its connection would
    // stay open.
    QVERIFY(first.expired());
    QCOMPARE(ZorvelDatabase::writer().get(), second.get());
}
