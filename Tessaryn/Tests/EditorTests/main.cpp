/*
 * Runs the listed editor test classes under one QGuiApplication and returns their result as the
 * exit code.
 */
#include "EditorTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<MediaSchemeTests, MediaSettingsTests, MediaResolverTests, MediaResolverPluginTests, MediaSettingsDraftTests, MediaDropPluginTests, ExportServiceTests>(argc, argv);
}
