/*
 * Hands both test classes to the shared runner under one QApplication.
 */
#include "VersionTests.h"

#include "TestSupport/RunTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<VersionCommandsTests, VersionBrowserTests>(argc, argv);
}
