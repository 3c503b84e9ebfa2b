/*
 * Creates the QApplication before the four test classes run, because widgets need one.
 */
#include <QApplication>
#include "TestSupport/RunTests.h"

#include "ZorvelKitTests.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<
        EngineTests,
        ContextTests,
        ViewTests,
        PluginTests>(argc, argv);
}
