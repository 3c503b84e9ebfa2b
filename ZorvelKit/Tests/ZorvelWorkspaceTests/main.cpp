#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/UserDefaults.h"

#include "WorkspaceTests.h"

template <class Tests>
int run(int argc, char **argv)
{
    Tests tests;
    return QTest::qExec(&tests, argc, argv);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    int status = 0;
    status |= run<OpenerTests>(argc, argv);
    status |= run<WorkspaceSchemaTests>(argc, argv);
    status |= run<WorkspaceStoreTests>(argc, argv);
    status |= run<RecentFilesTests>(argc, argv);
    status |= run<PinStoreTests>(argc, argv);
    status |= run<LegacyImportTests>(argc, argv);
    return status;
}
