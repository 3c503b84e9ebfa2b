#include "DocumentTests.h"

#include <QApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        FileTypesTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        VersionStoreTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        DocumentLoadingTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        DocumentSavingTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        DocumentWatchingTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        DocumentPluginTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    return status;
}
