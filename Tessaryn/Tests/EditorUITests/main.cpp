#include "EditorUITests.h"

#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));
    return TestSupport::runTests<ContextMenuTests, ExportActionsTests, MediaLinkWidgetTests>(argc, argv);
}
