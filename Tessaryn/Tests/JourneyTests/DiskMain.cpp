/*
 * Runs the disk journeys as one program, exiting nonzero if a test fails.
 */
#include "DiskJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DiskJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
