/*
 * Works out the folder of the user's database and opens it at start-up, handing over the layout
 * migrations, then runs the import of older layouts.
 */
#include "Shell/TessarynDatabase.h"

#include "Platform/AppIdentity.h"
#include "Platform/StandardFolders.h"
#include "ZorvelLayout/LayoutLegacyImport.h"
#include "ZorvelLayout/LayoutSchema.h"
#include "ZorvelPersistence/ZorvelDatabase.h"

#include <QDir>

namespace Tessaryn {

std::optional<QString> TessarynDatabase::directory()
{
    const QString dataHome = Platform::StandardFolders::dataHome();
    if (dataHome.isEmpty())
        return std::nullopt;
    return dataHome + QLatin1Char('/') + QLatin1String(Platform::appIdentifier);
}

void TessarynDatabase::open(const Platform::UserDefaults &defaults)
{
    open(directory(), defaults);
}

void TessarynDatabase::open(const std::optional<QString> &directory, const Platform::UserDefaults &defaults)
{
    // Stays empty when there is no data folder; the open and the import below still run.
    std::optional<QString> path;
    if (directory) {
        QDir().mkpath(*directory); // a failure shows as a database that cannot be opened
        path = QDir(*directory).filePath(QStringLiteral("app.sqlite"));
    }
    Zorvel::ZorvelDatabase::open(path, [](Zorvel::DatabaseMigrator &migrator) {
        Zorvel::LayoutSchema::registerMigrations(migrator);
    });
    // Comes after the open, because it takes the writer of the opened database and needs the
    // layout schema in place.
    Zorvel::LayoutLegacyImport::runIfNeeded(Zorvel::ZorvelDatabase::writer(), defaults);
}

} // namespace Tessaryn
