/*
 * Runs the keeper journeys under QtTest; a failure makes the exit status nonzero.
 */
#include "KeeperJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeeperJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
