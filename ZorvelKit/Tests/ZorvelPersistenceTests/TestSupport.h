#pragma once

#include "ZorvelPersistence/Bookmark/BookmarkData.h"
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

// Creates a file holding "x", with its folders; returns the path as given.
QString makeFile(const QString &path);

// Searches a folder tree for an identity, standing in for the file index.
Zorvel::BookmarkData::Locator treeLocator(const QString &root);

// Runs `body` in a child process and reports whether the child was stopped by a
// signal (abort) instead of returning normally.
bool stopsTheProcess(const std::function<void()> &body);

} // namespace TestSupport
