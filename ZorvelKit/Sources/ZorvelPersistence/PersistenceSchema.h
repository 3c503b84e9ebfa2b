#pragma once

#include "ZorvelPersistence/DatabaseMigrator.h"

#include <concepts>

namespace Zorvel {

// A module's contribution to the database: a type whose static
// registerMigrations(migrator) registers its named migrations. Nothing is applied
// until the owner of the migrator runs it.
template <class T>
concept PersistenceSchema = requires(DatabaseMigrator &migrator) {
    { T::registerMigrations(migrator) } -> std::same_as<void>;
};

} // namespace Zorvel
