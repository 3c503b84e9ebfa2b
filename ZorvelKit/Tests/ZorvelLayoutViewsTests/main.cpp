#include <QApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

#include "Platform/UserDefaults.h"

#include "LayoutViewsTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The database opener reads the standard user defaults: point them at a scratch file.
    QTemporaryDir defaultsFolder;
    Platform::UserDefaults::setStandardFilePath(defaultsFolder.filePath("defaults.json"));
    return TestSupport::runTests<WidgetRestorationTests, WindowScreenFitTests>(argc, argv);
}
