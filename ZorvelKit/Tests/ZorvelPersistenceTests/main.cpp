#include <QCoreApplication>
#include <QTest>

#include "PersistenceTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        DatabaseTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        BookmarkTableTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        BookmarkStoreTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    return status;
}
