/*
 * Runs the journeys under a QCoreApplication and returns the test result as exit code.
 */
#include "OutsideWorldJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OutsideWorldJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
