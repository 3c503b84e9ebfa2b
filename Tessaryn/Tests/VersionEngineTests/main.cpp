#include "VersionEngineTests.h"

#include "Core/Editor/EditorSchemes.h"
#include "Platform/UserDefaults.h"
#include "TestSupport/RunTests.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    Tessaryn::registerSchemes();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));
    return TestSupport::runTests<VersionWindowTests>(argc, argv);
}
