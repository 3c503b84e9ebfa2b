/*
 * Runs the listed test classes in a single process under one QGuiApplication, whose result from
 * runTests becomes the exit code that main returns.
 */
#include "EngineApiTests.h"
#include "PanorelTests.h"

#include <QGuiApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return TestSupport::runTests<
        SplitModelTests,
        PaneRecordTests,
        HistoryTests,
        NavigationTests,
        LifecycleTests,
        StylingTests,
        ControllerTests,
        StoredTreeTests,
        StripAndDropTests,
        ViewDecisionTests,
        TabStripDecisionTests>(argc, argv);
}
