/*
 * Runs the three core suites under one QCoreApplication, so none may create widgets.
 */
#include <QCoreApplication>
#include "TestSupport/RunTests.h"

#include "ZorvelKitCoreTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runTests<
        BroadcastTests,
        StoredFormsTests,
        TreeValuesTests>(argc, argv);
}
