/*
 * Runs the relaunch journeys as a program of their own.
 */
#include "RelaunchJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RelaunchJourneys journeys;
    // Nonzero once a journey fails.
    return QTest::qExec(&journeys, argc, argv);
}
