#pragma once

#include "TestSupport.h"

#include "ZorvelPersistence/Bookmark/BookmarkStore.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace Fixtures {

// An in-memory database with every table of the opener's migrations.
std::shared_ptr<Zorvel::DatabaseWriter> workspaceDatabase();

// Creates a file (and its folders) and returns its canonical path.
QString makeFile(const QString &path);
QString makeFolder(const QString &path);
QString canonical(const QString &path);

using TestSupport::treeLocator;

// Runs a query and returns the first column of every row as text ("NULL" for null).
QStringList column(Zorvel::DatabaseWriter &writer, const std::string &sql);
std::int64_t count(Zorvel::DatabaseWriter &writer, const std::string &sql);

// Captures the messages logged under one category while it lives.
class LogCapture {
public:
    explicit LogCapture(const QString &category);
    ~LogCapture();
    QStringList messages() const;
};

} // namespace Fixtures
