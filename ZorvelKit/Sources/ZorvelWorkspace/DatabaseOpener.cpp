// The database opener: the one place where the process opens its database and
// brings the schema of every module up to date, in a fixed order.

#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"
#include "ZorvelPersistence/DatabaseClaim.h"
#include "ZorvelWorkspace/ImportSchema.h"
#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"
#include "ZorvelWorkspace/ZorvelLegacyImport.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include "Platform/AppIdentity.h"
#include "Platform/DamagedFile.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserNotices.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace Zorvel {
namespace {

constexpr std::chrono::seconds busyTimeout(5);
// The database is held by one process at a time: a launch right after a quit (or a
// restart) waits this long for the instance before it to end and let go of it. An
// instance that runs is not waited for (see DatabaseClaim).
constexpr std::chrono::seconds previousInstanceWait(30);

// The file is not a database, or its pages do not hold together (quick_check's
// first finding is the description).
class DamagedDatabase : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The database records migrations this build does not know: a newer build wrote it,
// and its tables may no longer be what this build reads and writes.
class NewerDatabase : public std::runtime_error {
public:
    explicit NewerDatabase(const QStringList &unknown)
        : std::runtime_error(QStringLiteral("it records migrations this version does not know (%1)")
                                 .arg(unknown.join(QStringLiteral(", ")))
                                 .toStdString())
    {
    }
};

bool isDamage(const std::exception &error)
{
    if (dynamic_cast<const DamagedDatabase *>(&error))
        return true;
    const auto *sqlite = dynamic_cast<const SQLite::Exception *>(&error);
    const int code = sqlite ? sqlite->getErrorCode() & 0xff : SQLITE_OK;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// The migrations the database records that are not among the known ones.
QStringList unknownMigrations(SQLite::Database &database, const QStringList &known)
{
    QStringList unknown;
    if (!database.tableExists("zorvel_migrations"))
        return unknown;
    SQLite::Statement applied(database, "SELECT identifier FROM zorvel_migrations ORDER BY rowid");
    while (applied.executeStep()) {
        const QString identifier = QString::fromStdString(applied.getColumn(0).getString());
        if (!known.contains(identifier))
            unknown << identifier;
    }
    return unknown;
}

// How an existing database is read before it is known to be this build's: read-only,
// so that nothing of a damaged file (its write-ahead log included) is tidied away before
// it is kept aside, and nothing of a newer build's database is changed. With no log or
// journal beside it nobody has it open (a connection keeps its log while it works), so
// it is read as an unchanging file: no lock, and no log or shared-memory index is made
// beside it. A log or journal left there is part of the database and is read with it;
// an instance still ending is waited for.
std::unique_ptr<SQLite::Database> openToCheck(const QString &path)
{
    const bool sideFiles = QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"));
    if (sideFiles)
        return std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READONLY,
                                                  int(std::chrono::milliseconds(previousInstanceWait).count()));
    QUrl unchanging = QUrl::fromLocalFile(path);
    unchanging.setQuery(QStringLiteral("immutable=1"));
    return std::make_unique<SQLite::Database>(unchanging.toString(QUrl::FullyEncoded).toStdString(),
                                              SQLite::OPEN_READONLY | SQLite::OPEN_URI);
}

// Reads all of an existing database once: a damaged file can open well and fail only
// later, when a read reaches a page that is missing or broken. Throws DamagedDatabase
// for a damaged file and NewerDatabase for one that records migrations not among the
// known ones; any other failure is left to the opening that follows.
void checkExisting(const QString &path, const QStringList &knownMigrations)
{
    if (!QFileInfo::exists(path))
        return;
    std::string verdict;
    QStringList unknown;
    try {
        const std::unique_ptr<SQLite::Database> database = openToCheck(path);
        verdict = database->execAndGet("PRAGMA quick_check(1)").getString();
        if (verdict == "ok")
            unknown = unknownMigrations(*database, knownMigrations);
    } catch (const SQLite::Exception &error) {
        if (!isDamage(error))
            return;
        verdict = error.what();
    }
    if (verdict != "ok")
        throw DamagedDatabase(verdict);
    if (!unknown.isEmpty())
        throw NewerDatabase(unknown);
}

// The writer the session works with and, when it works in memory, why: what the
// window says for the whole session.
struct Opened {
    std::shared_ptr<DatabaseWriter> writer;
    std::optional<QString> notKept;
};

std::shared_ptr<DatabaseWriter> inMemory()
{
    try {
        return DatabaseWriter::openInMemory();
    } catch (const std::exception &error) {
        qFatal("Could not create the in-memory database: %s", error.what());
    }
}

// The in-memory database, where the one on disk cannot be used this session: said in the
// log, to the user at once and, with `why`, in the window for the whole session.
Opened inMemoryTelling(const QString &logged, const QString &title, const QString &message, const QString &why)
{
    ZorvelDatabase::log().fault(logged);
    Platform::UserNotices::post(title, message);
    return {inMemory(), why};
}

void tellDamagedDatabaseKept(const QString &kept)
{
    Platform::UserNotices::post(
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "The Workspace Database Was Damaged")),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                               "The database that keeps your workspaces, folders and windows could "
                                               "not be read, so a new one was started. The damaged file was kept as "
                                               "“%1”."))
            .arg(kept));
}

// The in-memory database in place of the one at the path that could not be used,
// said in the log and to the user.
Opened inMemoryInstead(const QString &path, const QString &reason)
{
    return inMemoryTelling(
        QStringLiteral("Could not open the database at %1: %2. Running in memory; this session's workspaces will "
                       "not be kept.")
            .arg(path, reason),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Workspaces Will Not Be Kept")),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                               "The database at “%1” could not be opened (%2). The folders and "
                                               "windows of this session will be gone when you quit."))
            .arg(path, reason),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "The workspace database at “%1” could not be opened."))
            .arg(path));
}

// Another instance runs with the database at the path (in another login of the
// same user) and keeps it while it runs: the in-memory database at once, and the user
// is told why and what to do.
Opened inMemoryBesideRunningInstance(const QString &path)
{
    return inMemoryTelling(
        QStringLiteral("Could not open the database at %1: another running instance holds it. Running in memory; "
                       "this session's workspaces will not be kept.")
            .arg(path),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Your Workspaces Are Open in Another Instance")),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                               "Another instance of %1, perhaps in another login of yours, works "
                                               "with the database at “%2”, so this one works with a temporary "
                                               "database: the folders and windows of this session will be gone when "
                                               "you quit. Quit the other instance and start %1 again to work with "
                                               "your workspaces here."))
            .arg(QLatin1String(Platform::appName), path),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Another instance of %1 works with your workspaces."))
            .arg(QLatin1String(Platform::appName)));
}

// A newer build's database is left as it is, for that build to find again: the
// in-memory database instead, and the user is told why.
Opened inMemoryBesideNewerDatabase(const QString &path, const QString &reason)
{
    return inMemoryTelling(
        QStringLiteral("The database at %1 was written by a newer version: %2. It is left untouched. Running in "
                       "memory; this session's workspaces will not be kept.")
            .arg(path, reason),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Your Workspaces Are From a Newer Version")),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                               "The database at “%1” that keeps your workspaces, folders and "
                                               "windows was written by a newer version of %2. It is left "
                                               "untouched, so this version works with a temporary database: the "
                                               "folders and windows of this session will be gone when you quit. "
                                               "Open the newer version to work with your workspaces."))
            .arg(path, QLatin1String(Platform::appName)),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Your workspaces are from a newer version of %1 "
                                                                  "and are left untouched."))
            .arg(QLatin1String(Platform::appName)));
}

// A migration that failed (a full disk on a first launch, a table in its way) leaves
// tables missing: said in the log and to the user, who may see an empty workspace
// and whose changes may not be kept. The migration is tried again at the next launch.
void tellFailedMigration(const QString &path, const QString &reason)
{
    ZorvelDatabase::log().fault(QStringLiteral("Database migration failed: %1. Tables may be missing, and the app "
                                               "may show an empty workspace.")
                                    .arg(reason));
    Platform::UserNotices::post(
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "The Workspace Database Could Not Be Prepared")),
        WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                               "The database at “%1” could not be brought up to date (%2). Your "
                                               "workspaces, folders and windows may be missing, and changes to them "
                                               "may not be kept. It is tried again at the next launch."))
            .arg(path, reason));
}

// The database at the path; a damaged one is kept aside (with its side files) for
// a new one in its place, so that the session's changes are kept. A newer build's
// database, and any other that cannot be used there, give the in-memory one.
Opened openOnDisk(const QString &path, const QStringList &knownMigrations)
{
    QString reason;
    try {
        checkExisting(path, knownMigrations);
        return {DatabaseWriter::openFile(path, busyTimeout, previousInstanceWait), std::nullopt};
    } catch (const NewerDatabase &error) {
        return inMemoryBesideNewerDatabase(path, QString::fromUtf8(error.what()));
    } catch (const std::exception &error) {
        reason = QString::fromUtf8(error.what());
        if (!isDamage(error))
            return inMemoryInstead(path, reason);
    }
    QString moveError;
    const std::optional<QString> kept =
        Platform::DamagedFile::keepAside(path, {QStringLiteral("-wal"), QStringLiteral("-shm")}, &moveError);
    if (kept) {
        try {
            auto fresh = DatabaseWriter::openFile(path, busyTimeout, previousInstanceWait);
            ZorvelDatabase::log().fault(
                QStringLiteral("The database at %1 could not be read: %2. It was kept as %3, and a new database "
                               "was started.")
                    .arg(path, reason, *kept));
            tellDamagedDatabaseKept(*kept);
            return {fresh, std::nullopt};
        } catch (const std::exception &error) {
            reason = QString::fromUtf8(error.what());
        }
    } else {
        reason = QStringLiteral("%1; it could not be moved aside: %2").arg(reason, moveError);
    }
    return inMemoryInstead(path, reason);
}

} // namespace

const Platform::Logger &ZorvelDatabase::log()
{
    static const Platform::Logger logger(QString::fromLatin1(Platform::appIdentifier), QStringLiteral("database"));
    return logger;
}

void ZorvelDatabase::registerMigrations(DatabaseMigrator &migrator)
{
    BookmarkSchema::registerMigrations(migrator);
    WorkspaceSchema::registerMigrations(migrator);
    FilePinSchema::registerMigrations(migrator);
    ImportSchema::registerMigrations(migrator);
}

std::shared_ptr<DatabaseWriter> ZorvelDatabase::open(
    const std::optional<QString> &at, const std::function<void(DatabaseMigrator &)> &additional)
{
    // Every migration this build knows, before the database is opened: one it does not
    // know marks a newer build's database.
    DatabaseMigrator migrator;
    registerMigrations(migrator);
    if (additional)
        additional(migrator);

    Opened opened;
    if (!at) {
        log().fault(QStringLiteral(
            "No database path. Running in memory; this session's workspaces will not be kept."));
        opened = {inMemory(), WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                                                     "There is no folder to keep your workspaces in."))};
    } else {
        auto claim = std::make_unique<DatabaseClaim>(*at);
        if (claim->isHeldElsewhere()) {
            opened = inMemoryBesideRunningInstance(*at);
        } else {
            opened = openOnDisk(*at, migrator.identifiers());
            if (!opened.writer->isInMemory())
                opened.writer->keepClaim(std::move(claim));
        }
    }
    const std::shared_ptr<DatabaseWriter> &writer = opened.writer;

    try {
        migrator.migrate(*writer);
    } catch (const std::exception &error) {
        tellFailedMigration(writer->path(), QString::fromUtf8(error.what()));
    }

    open(writer, opened.notKept);
    ZorvelLegacyImport::runIfNeeded(ZorvelDatabase::writer(), nullptr, Platform::UserDefaults::standard());
    return writer;
}

} // namespace Zorvel
