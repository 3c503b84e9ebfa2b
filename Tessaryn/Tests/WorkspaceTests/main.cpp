#include "WorkspaceTests.h"

#include <QApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<TabAddressTests, ToastCenterTests, TabManagerTests, FileOpenRouterTests, StartPageModelTests, TabContentTests, WorkspaceListAdapterTests>(argc, argv);
}
