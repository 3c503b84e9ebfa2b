/*
 * Runs the workspace test classes in one process under one application object and returns
 * runTests' result.
 */
#include "WorkspaceTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<TabAddressTests, ToastCenterTests, ToastStackLayoutTests, TabManagerTests, FileOpenRouterTests, StartPageModelTests, TabContentTests>(argc, argv);
}
