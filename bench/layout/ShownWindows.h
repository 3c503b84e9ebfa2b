#pragma once

#include "ZorvelPersistence/DatabaseWriter.h"

#include <memory>

// Restores every stored editor window from the database to shown widgets, the way
// the main window does at launch, and prints the times and how many tab pages were
// built. False when the windows did not come back whole.
bool benchShownWindows(const std::shared_ptr<Zorvel::DatabaseWriter> &database, int expectedWindows, int expectedTabs);
