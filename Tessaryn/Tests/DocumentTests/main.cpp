/*
 * Creates the Qt GUI application first, so that it outlives the document test classes, then
 * returns the shared runner's result as exit code.
 */
#include "DocumentTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<
        FileTypesTests,
        VersionStoreTests,
        DocumentLoadingTests,
        DocumentSavingTests,
        DocumentWatchingTests,
        NotesPlaceTests,
        DocumentPluginTests,
        DocumentServicesTests,
        TitleBindingTests,
        LatestResultTests>(argc, argv);
}
