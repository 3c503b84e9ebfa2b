#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QFile>
#include <QTest>

using namespace Zorvel;

namespace {

const QString databaseCategory = QStringLiteral("org.tessaryn.Tessaryn.database");
const QStringList ownMigrations{"zorvel-bookmarks-v1", "zorvel-workspace-v1", "zorvel-pins-v1",
                                "zorvel-imports-v1"};

bool hasTable(DatabaseWriter &writer, const QString &name)
{
    return Fixtures::column(writer, "SELECT name FROM sqlite_master WHERE type = 'table'").contains(name);
}

} // namespace

void OpenerTests::freshFileGetsEveryMigrationOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    int layoutRuns = 0;
    const auto layout = [&](DatabaseMigrator &migrator) {
        migrator.registerMigration("zorvel-layout-v1", [&](DatabaseConnection &db) {
            ++layoutRuns;
            db.executeScript("CREATE TABLE zorvel_layouts (space_id TEXT NOT NULL "
                             "REFERENCES zorvel_spaces ON DELETE CASCADE)");
        });
    };
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, layout);
    QVERIFY(QFile::exists(path));
    QVERIFY(!writer->isInMemory());
    QCOMPARE(ZorvelDatabase::writer(), writer);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations + QStringList{"zorvel-layout-v1"});
    QCOMPARE(Fixtures::column(*writer, "SELECT key FROM zorvel_imports"), QStringList{"user-defaults"});

    auto reopened = ZorvelDatabase::open(path, layout);
    QCOMPARE(layoutRuns, 1);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*reopened), ownMigrations + QStringList{"zorvel-layout-v1"});
    QCOMPARE(log.messages(), QStringList());
}

void OpenerTests::noPathRunsInMemoryWithEveryTable()
{
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(std::nullopt, {});
    QCOMPARE(log.messages(),
             QStringList{"No database path. Running in memory; this session's workspaces will not be kept."});
    QVERIFY(writer->isInMemory());
    QCOMPARE(ZorvelDatabase::writer(), writer);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
    for (const char *table : {"zorvel_bookmarks", "zorvel_spaces", "zorvel_roots", "zorvel_recents",
                              "zorvel_tree_state", "zorvel_pins", "zorvel_imports"})
        QVERIFY2(hasTable(*writer, table), table);
}

void OpenerTests::unopenableFileFallsBackToMemoryUntouched()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    const QByteArray notADatabase(4096, 'z');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notADatabase);
    }
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, {});
    QVERIFY(writer->isInMemory());
    QCOMPARE(log.messages(),
             QStringList{QStringLiteral("Could not open the database at %1: file is not a database. Running in "
                                        "memory; this session's workspaces will not be kept.")
                             .arg(path)});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), notADatabase);
    QVERIFY(!QFile::exists(path + "-wal"));
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
}

void OpenerTests::failedMigrationIsLoggedAndStartUpGoesOn()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    {
        // A table of the workspace migration exists while the migration is not recorded.
        auto stray = DatabaseWriter::openFile(path, std::chrono::seconds(5));
        stray->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE zorvel_roots (x TEXT)"); });
    }
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, {});
    QCOMPARE(log.messages(),
             QStringList{"Database migration failed: table zorvel_roots already exists. Tables may be missing, "
                         "and the app may show an empty workspace."});
    QCOMPARE(ZorvelDatabase::writer(), writer);
    QVERIFY(!writer->isInMemory());
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList{"zorvel-bookmarks-v1"});
    QVERIFY(!hasTable(*writer, "zorvel_spaces")); // nothing of the failed migration is left
    QVERIFY(!hasTable(*writer, "zorvel_imports"));
}
