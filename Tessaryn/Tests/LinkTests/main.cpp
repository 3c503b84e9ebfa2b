/*
 * Runs the link test classes under one QGuiApplication and returns runTests' result as exit code.
 */
#include "LinkTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<LinkValueTests, NavigationTests, AutocompleteTests, AutocompletePluginTests, PopoverTests>(argc, argv);
}
