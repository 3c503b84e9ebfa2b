#include <QCoreApplication>
#include <QTest>

#include "ZorvelKitCoreTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        BroadcastTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        StoredFormsTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        TreeValuesTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    return status;
}
