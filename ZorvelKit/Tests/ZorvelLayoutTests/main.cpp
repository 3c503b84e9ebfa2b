#include <QGuiApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

#include "Platform/UserDefaults.h"

#include "LayoutTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the tab engine's controller needs the GUI types
    // The database opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    return TestSupport::runTests<
        SchemaTests,
        LayoutTreeTests,
        EngineTabStoreTests,
        TabHistoryTests,
        WindowSessionTests,
        LegacyImportTests,
        RestorationTests>(argc, argv);
}
