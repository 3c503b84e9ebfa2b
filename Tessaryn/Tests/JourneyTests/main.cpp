/*
 * Runs the JourneyTests suite as its own program, returning QTest's failure count.
 */
#include "JourneyTests.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JourneyTests journeys;
    return QTest::qExec(&journeys, argc, argv);
}
