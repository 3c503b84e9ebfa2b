/*
 * Runs five test classes; the result of runTests is the exit code.
 */
#include "TestSupport/RunTests.h"

#include "ProbewellTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Must exist before any widget is made.
    QApplication app(argc, argv);
    return TestSupport::runTests<ViewNodeTests, RoleTests, CaptureTests, OverlayTests, ServiceTests>(argc, argv);
}
