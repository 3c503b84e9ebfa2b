#pragma once

#include "ZorvelWorkspace/WorkspaceSchema.h"

namespace Zorvel {

// The import-marker table zorvel_imports, created by migration "zorvel-imports-v1".
// A completed one-time import leaves one row named by its key.
struct ImportSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<ImportSchema>);

struct ImportRecord {
    QString key;

    // The marker of the import of older user-defaults state.
    static QString userDefaultsKey() { return QStringLiteral("user-defaults"); }

    static bool exists(DatabaseConnection &db, const QString &key);
    // Writes the marker; an existing marker stays as it is, without an error.
    void insert(DatabaseConnection &db) const;
};

} // namespace Zorvel
