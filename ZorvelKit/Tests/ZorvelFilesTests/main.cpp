/*
 * Creates the non-GUI application object before any test needs an event loop, then passes the
 * listed classes to the runner and returns its result. A new test class has to be added to this
 * list.
 */
#include <QCoreApplication>
#include "TestSupport/RunTests.h"

#include "FileTreeTests.h"
#include "IndexTests.h"
#include "WatchTests.h"
#include "ZorvelFilesTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runTests<
        PathUtilsTests,
        FileFilterTests,
        FileScannerTests,
        FileEventsTests,
        MovePairerTests,
        FileWatcherTests,
        EntryRegistryTests,
        FileTreeRootsTests,
        FileTreeMergeTests,
        FileTreeChangeTests,
        FileTreeOperationTests,
        FileTreeIconTests,
        FileIndexTests,
        WikiTargetIndexTests>(argc, argv);
}
