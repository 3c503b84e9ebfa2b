#pragma once

#include "ZorvelPersistence/DatabaseWriter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace TestSupport {

// An in-memory database with the bookmark table.
std::shared_ptr<Zorvel::DatabaseWriter> bookmarkDatabase();

// The url column of every bookmark row, ordered by id.
QStringList bookmarkKeys(Zorvel::DatabaseWriter &writer);

// Runs `body` in a child process and reports whether the child was stopped by a
// signal (abort) instead of returning normally.
bool stopsTheProcess(const std::function<void()> &body);

} // namespace TestSupport
