#include "Fixtures.h"
#include "WorkspaceTests.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseClaim.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include "Platform/UserNotices.h"
#include "TestSupport/FullDisk.h"
#include "TestSupport/Immutable.h"
#include "TestSupport/Prerequisite.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

#include <thread>

using namespace Zorvel;

namespace {

const QString databaseCategory = QStringLiteral("org.tessaryn.Tessaryn.database");
const QStringList ownMigrations{"zorvel-bookmarks-v1", "zorvel-workspace-v1", "zorvel-pins-v1",
                                "zorvel-imports-v1"};

constexpr QFile::Permissions groupOrOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

bool hasTable(DatabaseWriter &writer, const QString &name)
{
    return Fixtures::column(writer, "SELECT name FROM sqlite_master WHERE type = 'table'").contains(name);
}

} // namespace

void OpenerTests::initTestCase()
{
    // The process-wide bookmark store keeps the first database it is given for the
    // process's life: a throwaway one, so that a test can let go of a database file
    // and open it again, as the next launch does.
    ZorvelDatabase::open(DatabaseWriter::openInMemory());
    BookmarkStore::shared();
}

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
    // Owner-only, with the write-ahead log SQLite makes beside it.
    QCOMPARE(QFileInfo(path).permissions() & groupOrOthers, QFile::Permissions());
    QCOMPARE(QFileInfo(path + "-wal").permissions() & groupOrOthers, QFile::Permissions());
    QVERIFY(!writer->isInMemory());
    QCOMPARE(ZorvelDatabase::writer(), writer);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations + QStringList{"zorvel-layout-v1"});
    QCOMPARE(Fixtures::column(*writer, "SELECT key FROM zorvel_imports"), QStringList{"user-defaults"});

    // The next launch: the database is held by one writer at a time.
    writer.reset();
    ZorvelDatabase::open(DatabaseWriter::openInMemory());
    auto reopened = ZorvelDatabase::open(path, layout);
    QVERIFY(!reopened->isInMemory());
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

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(52);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A database with a few pages of rows, cut off half-way as a full disk or a crash
// of the machine can leave it: it still opens, and fails once its missing pages are read.
void writeTruncatedDatabase(const QString &path)
{
    {
        auto writer = DatabaseWriter::openFile(path, std::chrono::seconds(5));
        writer->write([](DatabaseConnection &db) {
            db.executeScript("CREATE TABLE notes (text TEXT)");
            for (int row = 0; row < 200; ++row)
                db.executeScript("INSERT INTO notes VALUES (printf('%.*c', 1000, 'x'))");
        });
    }
    QFile file(path);
    QVERIFY(file.resize(file.size() / 2));
}

} // namespace

void OpenerTests::damagedFileIsKeptAsideForANewDatabase_data()
{
    QTest::addColumn<bool>("truncated");
    QTest::newRow("random bytes, with side files") << false;
    QTest::newRow("truncated database") << true;
}

void OpenerTests::damagedFileIsKeptAsideForANewDatabase()
{
    QFETCH(bool, truncated);
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    if (truncated) {
        writeTruncatedDatabase(path);
    } else {
        writeFile(path, randomBytes(8192));
        writeFile(path + "-wal", randomBytes(100));
        writeFile(path + "-shm", randomBytes(100));
    }
    if (QTest::currentTestFailed())
        return;
    const QByteArray damaged = contentsOf(path);
    const QByteArray damagedLog = contentsOf(path + "-wal");
    Platform::UserNotices::takePending();

    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, {});
    // This session's workspaces are kept: the new database is on disk, where the old one was.
    QVERIFY(!writer->isInMemory());
    QCOMPARE(writer->path(), path);
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
    QCOMPARE(QFileInfo(path).permissions() & groupOrOthers, QFile::Permissions());

    const QString kept = path + ".damaged-" + QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(contentsOf(kept), damaged);
    QCOMPARE(contentsOf(kept + "-wal"), damagedLog);
    if (!truncated)
        QVERIFY(QFile::exists(kept + "-shm"));
    const QStringList keptFiles = QDir(folder.path()).entryList({"app.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().contains(kept), qPrintable(log.messages().first()));
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(kept), qPrintable(notices.first().message));

    // The next start finds the new database as it was left.
    writer.reset();
    ZorvelDatabase::open(DatabaseWriter::openInMemory());
    auto reopened = ZorvelDatabase::open(path, {});
    QVERIFY(!reopened->isInMemory());
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*reopened), ownMigrations);
    QCOMPARE(QDir(folder.path()).entryList({"app.sqlite.damaged-*"}, QDir::Files), keptFiles);
    QVERIFY(Platform::UserNotices::takePending().isEmpty());
}

void OpenerTests::unopenablePathRunsInMemoryAndSaysSo_data()
{
    QTest::addColumn<bool>("immutable");
    // A file where the database's folder should be, as good as a folder that cannot be written.
    QTest::newRow("a file where its folder is") << false;
    // A database the system lets nobody write (made immutable, on a medium gone read-only)
    // does not open at all: no write of the session is ever refused at its start.
    QTest::newRow("a database nobody may write") << true;
}

void OpenerTests::unopenablePathRunsInMemoryAndSaysSo()
{
    QFETCH(bool, immutable);
    QTemporaryDir folder;
    const QString path = folder.filePath(immutable ? "app.sqlite" : "blocked/app.sqlite");
    const QString inTheWay = immutable ? path : folder.filePath("blocked");
    if (immutable)
        DatabaseWriter::openFile(path, std::chrono::seconds(5))->write([](DatabaseConnection &db) {
            db.executeScript("CREATE TABLE kept (v TEXT)");
        });
    else
        writeFile(inTheWay, "not a folder");
    const QByteArray before = contentsOf(inTheWay);
    TestSupport::Immutable frozen(immutable ? QStringList{path} : QStringList{});
    if (immutable)
        REQUIRE_PREREQUISITE(frozen.done(), "Making a file immutable needs chattr and root.");
    Platform::UserNotices::takePending();
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, {});
    QVERIFY(writer->isInMemory());
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith(QStringLiteral("Could not open the database at %1: ").arg(path)),
             qPrintable(log.messages().first()));
    QVERIFY(log.messages().first().endsWith("Running in memory; this session's workspaces will not be kept."));
    QCOMPARE(contentsOf(inTheWay), before);
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(path), qPrintable(notices.first().message));
}

void OpenerTests::databaseStillHeldByTheInstanceBeforeIsWaitedFor()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    // The instance before, still ending after its quit, holds the database a moment longer.
    auto before = DatabaseWriter::openFile(path, std::chrono::seconds(5));
    before->keepClaim(std::make_unique<DatabaseClaim>(path));
    ZorvelDatabase::open(before);
    ZorvelDatabase::announceEnding();
    ZorvelDatabase::open(DatabaseWriter::openInMemory());
    std::thread ending([&before] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        before.reset();
    });
    Platform::UserNotices::takePending();
    auto writer = ZorvelDatabase::open(path, {});
    ending.join();
    QVERIFY(!writer->isInMemory());
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
    QVERIFY(Platform::UserNotices::takePending().isEmpty());
}

void OpenerTests::databaseOfARunningInstanceIsToldWithoutWaiting()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    // Another instance runs with the database, in another login of the same user.
    auto running = DatabaseWriter::openFile(path, std::chrono::seconds(5));
    running->keepClaim(std::make_unique<DatabaseClaim>(path));
    running->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE kept (v TEXT)"); });
    Platform::UserNotices::takePending();
    Fixtures::LogCapture log(databaseCategory);

    auto writer = ZorvelDatabase::open(path, {});
    QVERIFY(writer->isInMemory());
    QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
    QCOMPARE(log.messages(), QStringList{QStringLiteral("Could not open the database at %1: another running instance holds "
                                                        "it. Running in memory; this session's workspaces will not be kept.")
                                             .arg(path)});
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().title, QStringLiteral("Your Workspaces Are Open in Another Instance"));
    QVERIFY2(notices.first().message.contains(path), qPrintable(notices.first().message));
    // The other instance goes on with its database as it was.
    running->write([](DatabaseConnection &db) { db.executeScript("INSERT INTO kept VALUES ('x')"); });
    QCOMPARE(Fixtures::column(*running, "SELECT v FROM kept"), QStringList{"x"});
}

void OpenerTests::newerDatabaseIsLeftUntouchedAndToldOfEveryTime_data()
{
    QTest::addColumn<bool>("logLeft");
    QTest::newRow("as the newer version quit") << false;
    // The newer version ended without quitting: its last changes, the migration this
    // version does not know among them, are still in the log beside the file.
    QTest::newRow("its log left beside it") << true;
}

void OpenerTests::newerDatabaseIsLeftUntouchedAndToldOfEveryTime()
{
    QFETCH(bool, logLeft);
    QTemporaryDir written;
    QTemporaryDir folder;
    const QString path = folder.filePath("app.sqlite");
    ZorvelDatabase::open(written.filePath("app.sqlite"), {});
    ZorvelDatabase::open(DatabaseWriter::openInMemory());
    {
        // A newer version renamed a column in a migration this version does not know.
        auto newer = DatabaseWriter::openFile(written.filePath("app.sqlite"), std::chrono::seconds(5));
        newer->write([](DatabaseConnection &db) {
            db.executeScript("ALTER TABLE zorvel_spaces RENAME COLUMN name TO title; "
                             "INSERT INTO zorvel_migrations (identifier) VALUES ('zorvel-workspace-v2')");
        });
        // Its files as they are while it runs, or once it has quit.
        if (logLeft) {
            for (const QString &name : QDir(written.path()).entryList({"app.sqlite*"}, QDir::Files))
                QVERIFY(QFile::copy(written.filePath(name), folder.filePath(name)));
        }
    }
    if (!logLeft)
        QVERIFY(QFile::copy(written.filePath("app.sqlite"), path));
    QCOMPARE(QFileInfo::exists(path + "-wal"), logLeft);
    // Every file of the folder by its name, with its bytes, but for the lock a launch takes
    // beside the database (an empty file) and, beside a log left there, the index SQLite
    // keeps of the log (its shared memory) when the log is read.
    const auto folderFiles = [&] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden))
            if (name != "app.sqlite.claim" && !(logLeft && name == "app.sqlite-shm"))
                files.insert(name, contentsOf(folder.filePath(name)));
        return files;
    };
    const QMap<QString, QByteArray> before = folderFiles();

    for (int launch = 1; launch <= 2; ++launch) {
        Platform::UserNotices::takePending();
        Fixtures::LogCapture log(databaseCategory);
        auto writer = ZorvelDatabase::open(path, {});
        QVERIFY(writer->isInMemory());
        QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), ownMigrations);
        QCOMPARE(log.messages().size(), 1);
        QVERIFY2(log.messages().first().contains(path) && log.messages().first().contains("zorvel-workspace-v2"),
                 qPrintable(log.messages().first()));
        const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().title, QStringLiteral("Your Workspaces Are From a Newer Version"));
        QVERIFY2(notices.first().message.contains(path) && notices.first().message.contains("left untouched"),
                 qPrintable(notices.first().message));
        // Said for the whole session, beside the notice at launch.
        QVERIFY(ZorvelDatabase::notKeptReason().value_or(QString()).contains("newer version"));
        // Neither written nor kept aside, and nothing made beside it.
        writer.reset();
        ZorvelDatabase::open(DatabaseWriter::openInMemory());
        QVERIFY(!ZorvelDatabase::notKeptReason());
        const QMap<QString, QByteArray> after = folderFiles();
        QCOMPARE(after.keys(), before.keys());
        for (const QString &name : before.keys())
            QVERIFY2(after.value(name) == before.value(name), qPrintable(name + " changed"));
    }
}

void OpenerTests::failedMigrationIsToldAndStartUpGoesOn_data()
{
    QTest::addColumn<bool>("fullDisk");
    // A table of the workspace migration exists while the migration is not recorded.
    QTest::newRow("a table in its way") << false;
    QTest::newRow("a first launch on a full disk") << true;
}

void OpenerTests::failedMigrationIsToldAndStartUpGoesOn()
{
    QFETCH(bool, fullDisk);
    TestSupport::FullDisk disk(1024 * 1024);
    if (fullDisk)
        REQUIRE_PREREQUISITE(disk.isMounted(), "Mounting a small file system needs the right to mount.");
    const QString path = disk.filePath("app.sqlite");
    if (fullDisk) {
        // Room for the database to be opened, not for its tables.
        const QString room = disk.filePath("room");
        writeFile(room, QByteArray(16 * 1024, 'r'));
        QVERIFY(disk.fill());
        QVERIFY(QFile::remove(room));
    } else {
        auto stray = DatabaseWriter::openFile(path, std::chrono::seconds(5));
        stray->write([](DatabaseConnection &db) { db.executeScript("CREATE TABLE zorvel_roots (x TEXT)"); });
    }
    Platform::UserNotices::takePending();
    Fixtures::LogCapture log(databaseCategory);
    auto writer = ZorvelDatabase::open(path, {});
    QCOMPARE(log.messages().size(), 1);
    QVERIFY2(log.messages().first().startsWith("Database migration failed: ")
                 && log.messages().first().endsWith("Tables may be missing, and the app may show an empty workspace."),
             qPrintable(log.messages().first()));
    QCOMPARE(ZorvelDatabase::writer(), writer);
    QVERIFY(!writer->isInMemory());
    if (!fullDisk) {
        QVERIFY(log.messages().first().contains("table zorvel_roots already exists"));
        QCOMPARE(DatabaseMigrator::appliedIdentifiers(*writer), QStringList{"zorvel-bookmarks-v1"});
        QVERIFY(!hasTable(*writer, "zorvel_spaces")); // nothing of the failed migration is left
        QVERIFY(!hasTable(*writer, "zorvel_imports"));
    }
    // The user learns it once, with the database's place.
    const QList<Platform::UserNotices::Notice> notices = Platform::UserNotices::takePending();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().message.contains(path), qPrintable(notices.first().message));
}
