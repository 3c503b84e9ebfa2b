#include "EditorWebEngineTests.h"

#include "Core/Editor/EditorSchemes.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWebEngineUrlScheme>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    Tessaryn::registerSchemes();
    // The pages of these tests: one origin the media scheme serves, one it refuses.
    QWebEngineUrlScheme pages("mediatest");
    pages.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    pages.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(pages);
    QApplication app(argc, argv);
    QTemporaryDir settingsDir; // the shared settings store stays out of the user's files
    Platform::UserDefaults::setStandardFilePath(settingsDir.filePath(QStringLiteral("defaults.json")));
    return TestSupport::runTests<MediaSchemeEngineTests, EditorHostTests, ExportEngineTests, MediaPasteEngineTests>(argc, argv);
}
