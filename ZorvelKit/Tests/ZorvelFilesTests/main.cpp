#include <QCoreApplication>
#include <QTest>

#include "FileTreeTests.h"
#include "IndexTests.h"
#include "WatchTests.h"
#include "ZorvelFilesTests.h"

template <typename T>
static int run(int argc, char **argv)
{
    T tests;
    return QTest::qExec(&tests, argc, argv);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    status |= run<PathUtilsTests>(argc, argv);
    status |= run<FileFilterTests>(argc, argv);
    status |= run<FileScannerTests>(argc, argv);
    status |= run<FileEventsTests>(argc, argv);
    status |= run<MovePairerTests>(argc, argv);
    status |= run<FileWatcherTests>(argc, argv);
    status |= run<EntryRegistryTests>(argc, argv);
    status |= run<FileTreeRootsTests>(argc, argv);
    status |= run<FileTreeMergeTests>(argc, argv);
    status |= run<FileTreeChangeTests>(argc, argv);
    status |= run<FileTreeOperationTests>(argc, argv);
    status |= run<FileTreeIconTests>(argc, argv);
    status |= run<FileIndexTests>(argc, argv);
    status |= run<WikiTargetIndexTests>(argc, argv);
    return status;
}
