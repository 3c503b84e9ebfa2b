#include "PlinthosTests.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        CommandScoreTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    {
        BatchScorerTests tests;
        status |= QTest::qExec(&tests, argc, argv);
    }
    return status;
}
