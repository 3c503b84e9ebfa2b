#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "Platform/UserDefaults.h"

#include "LayoutTests.h"

template <class Tests>
int run(int argc, char **argv)
{
    Tests tests;
    return QTest::qExec(&tests, argc, argv);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the tab engine's controller needs the GUI types
    // The database opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    int status = 0;
    status |= run<SchemaTests>(argc, argv);
    status |= run<LayoutTreeTests>(argc, argv);
    status |= run<EngineTabStoreTests>(argc, argv);
    status |= run<TabHistoryTests>(argc, argv);
    status |= run<WindowSessionTests>(argc, argv);
    status |= run<LegacyImportTests>(argc, argv);
    return status;
}
