#include "DocumentTests.h"

#include <QApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<
        FileTypesTests,
        VersionStoreTests,
        DocumentLoadingTests,
        DocumentSavingTests,
        DocumentWatchingTests,
        DocumentPluginTests,
        DocumentServicesTests,
        TitleBindingTests>(argc, argv);
}
