#pragma once

#include "ZorvelPersistence/DatabaseConnection.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Zorvel {

class DatabaseWriter;

// Applies named schema migrations once per database, in registration order.
// Applied identifiers are recorded in the bookkeeping table "zorvel_migrations".
// Each migration runs in its own transaction together with the record of its
// identifier, with foreign-key enforcement off; "PRAGMA foreign_key_check" must
// find no violation before the transaction commits. A migration that fails leaves
// neither its changes nor its record behind, and the ones after it are not tried.
class DatabaseMigrator {
public:
    using Body = std::function<void(DatabaseConnection &)>;

    // Registering one identifier twice is a programming error and stops the process.
    void registerMigration(const QString &identifier, Body body);

    QStringList identifiers() const;

    // Applies every registered migration the database does not record yet.
    // Throws the first failure (std::exception); earlier migrations stay applied.
    void migrate(DatabaseWriter &writer) const;

    // The identifiers recorded as applied, in the order they were applied.
    static QStringList appliedIdentifiers(DatabaseWriter &writer);

private:
    struct Migration {
        QString identifier;
        Body body;
    };
    std::vector<Migration> m_migrations;
};

} // namespace Zorvel
