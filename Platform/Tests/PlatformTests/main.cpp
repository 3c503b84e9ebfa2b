#include <QCoreApplication>
#include <QTest>

#include "AtomicFileWriterTests.h"
#include "FileEventStreamTests.h"
#include "PlatformTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        UserDefaultsTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        StandardFoldersTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        LogTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        FileEventStreamTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        AtomicFileWriterTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        FileVersionStoreTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    return status;
}
