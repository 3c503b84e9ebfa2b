/*
 * Sets up the process for the listed test classes, runs them and returns the result as the exit
 * code.
 */
#include <QGuiApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

#include "Platform/UserDefaults.h"

#include "IconTests.h"
#include "WorkspaceTests.h"

int main(int argc, char **argv)
{
    // Not a QApplication, so a test that creates a QWidget would abort here.
    QGuiApplication app(argc, argv);
    // The opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    // Has to precede the tests.
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    return TestSupport::runTests<
        OpenerTests,
        WorkspaceSchemaTests,
        WorkspaceStoreTests,
        RecentFilesTests,
        PinStoreTests,
        LegacyImportTests,
        FileIconTests,
        IconPickerTests,
        SwitcherTests,
        FileSortOrderTests,
        FileRefusalMessageTests>(argc, argv);
}
