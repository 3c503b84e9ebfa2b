#pragma once

#include "ZorvelPersistence/PersistenceSchema.h"

namespace Zorvel {

// The layout tables: windows, their per-workspace layouts, the split, pane and tab
// nodes of each layout and every tab's navigation history, created by migration
// "zorvel-layout-v1". The opener registers it after its own migrations, because two
// columns reference the workspace table.
struct LayoutSchema {
    static void registerMigrations(DatabaseMigrator &migrator);
};
static_assert(PersistenceSchema<LayoutSchema>);

} // namespace Zorvel
