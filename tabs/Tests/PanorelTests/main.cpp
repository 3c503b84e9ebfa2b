#include "EngineApiTests.h"
#include "PanorelTests.h"

#include <QGuiApplication>
#include <QTest>

template<typename T>
int runTests(int argc, char **argv)
{
    T tests;
    return QTest::qExec(&tests, argc, argv);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int status = 0;
    status |= runTests<SplitModelTests>(argc, argv);
    status |= runTests<PaneRecordTests>(argc, argv);
    status |= runTests<HistoryTests>(argc, argv);
    status |= runTests<NavigationTests>(argc, argv);
    status |= runTests<LifecycleTests>(argc, argv);
    status |= runTests<StylingTests>(argc, argv);
    status |= runTests<ControllerTests>(argc, argv);
    status |= runTests<StoredTreeTests>(argc, argv);
    status |= runTests<StripAndDropTests>(argc, argv);
    return status;
}
