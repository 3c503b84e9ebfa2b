// The workspaces, roots, pins, tree state and recent files that older versions kept
// in the user-defaults file, imported once into the workspace tables at launch.
#include "FuzzTarget.h"

#include "Platform/UserDefaults.h"
#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseMigrator.h"
#include "ZorvelPersistence/DatabaseWriter.h"
#include "ZorvelPersistence/ZorvelDatabase.h"
#include "ZorvelWorkspace/ZorvelLegacyImport.h"

#include <QFile>
#include <QTemporaryDir>

FUZZ_TARGET("legacy-workspaces")
{
    static QTemporaryDir folder;
    static int runs = 0;
    const QString path = folder.filePath(QStringLiteral("legacy-%1.json").arg(++runs));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return;
    }
    {
        Platform::UserDefaults defaults(path);
        const std::shared_ptr<Zorvel::DatabaseWriter> database = Zorvel::DatabaseWriter::openInMemory();
        Zorvel::DatabaseMigrator migrator;
        Zorvel::ZorvelDatabase::registerMigrations(migrator);
        migrator.migrate(*database);
        Zorvel::BookmarkStore bookmarks{database};
        Zorvel::ZorvelLegacyImport::runIfNeeded(database, &bookmarks, defaults);
    }
    QFile::remove(path);
}
