/*
 * Runs the looks journeys, exiting nonzero if any fails.
 */
#include "LooksJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Outlives the journeys, which need its event loop.
    QCoreApplication app(argc, argv);
    LooksJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
