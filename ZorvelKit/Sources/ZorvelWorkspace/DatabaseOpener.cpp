// The database opener: the one place where the process opens its database and
// brings the schema of every module up to date, in a fixed order.

#include "ZorvelPersistence/ZorvelDatabase.h"

#include "ZorvelPersistence/Bookmark/BookmarkSchema.h"
#include "ZorvelWorkspace/ImportSchema.h"
#include "ZorvelWorkspace/Plugins/FilePinSchema.h"
#include "ZorvelWorkspace/WorkspaceSchema.h"
#include "ZorvelWorkspace/ZorvelLegacyImport.h"

#include "Platform/AppIdentity.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

#include <QtGlobal>
#include <chrono>

namespace Zorvel {
namespace {

std::shared_ptr<DatabaseWriter> inMemory()
{
    try {
        return DatabaseWriter::openInMemory();
    } catch (const std::exception &error) {
        qFatal("Could not create the in-memory database: %s", error.what());
    }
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
    std::shared_ptr<DatabaseWriter> writer;
    if (!at) {
        log().fault(QStringLiteral(
            "No database path. Running in memory; this session's workspaces will not be kept."));
        writer = inMemory();
    } else {
        try {
            writer = DatabaseWriter::openFile(*at, std::chrono::seconds(5));
        } catch (const std::exception &error) {
            log().fault(QStringLiteral("Could not open the database at %1: %2. Running in memory; "
                                       "this session's workspaces will not be kept.")
                            .arg(*at, QString::fromUtf8(error.what())));
            writer = inMemory();
        }
    }

    DatabaseMigrator migrator;
    registerMigrations(migrator);
    if (additional)
        additional(migrator);
    try {
        migrator.migrate(*writer);
    } catch (const std::exception &error) {
        log().fault(QStringLiteral("Database migration failed: %1. Tables may be missing, and the app "
                                   "may show an empty workspace.")
                        .arg(QString::fromUtf8(error.what())));
    }

    open(writer);
    ZorvelLegacyImport::runIfNeeded(ZorvelDatabase::writer(), nullptr, Platform::UserDefaults::standard());
    return writer;
}

} // namespace Zorvel
