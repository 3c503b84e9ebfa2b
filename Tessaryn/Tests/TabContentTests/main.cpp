/*
 * Runs the five tab content test classes in one process under a single QApplication.
 */
#include "TabContentTests.h"

#include "TestSupport/RunTests.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return TestSupport::runTests<ContentRulesTests, ViewerPaneTests, StatusBarTests, EditorPaneTests,
                                  StartPageViewTests>(argc, argv);
}
