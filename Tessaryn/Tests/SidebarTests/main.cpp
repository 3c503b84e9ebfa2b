/*
 * Runs both sidebar test classes under a single QApplication.
 */
#include "SidebarTests.h"

#include <QApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<WorkspaceListAdapterTests, MediaSettingsMenuTests>(argc, argv);
}
