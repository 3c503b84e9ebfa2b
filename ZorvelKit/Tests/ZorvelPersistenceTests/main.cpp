/*
 * Runs the persistence test classes under a QCoreApplication, so no GUI is needed.
 */
#include <QCoreApplication>
#include "TestSupport/RunTests.h"

#include "PersistenceTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runTests<DatabaseTests, BookmarkTableTests, BookmarkStoreTests>(argc, argv);
}
