/*
 * Runs the listed test classes under one QApplication and exits with the runner's result.
 */
#include "TestSupport/RunTests.h"

#include "BranchworkTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<ModelTests, UpdateCycleTests, SelectionTests, DropTests, ListViewTests>(argc, argv);
}
