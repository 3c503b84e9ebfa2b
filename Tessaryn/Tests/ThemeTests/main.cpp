/*
 * Runs the five theme suites in one process under a single QGuiApplication, created before them.
 */
#include "ThemeTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<EditorThemeTests, ThemeStoreTests, ThemePluginTests, ThemeEditorValuesTests, ThemeModelsTests>(argc, argv);
}
