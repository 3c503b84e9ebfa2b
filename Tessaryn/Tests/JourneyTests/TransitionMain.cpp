/*
 * Runs the transition journeys and returns the number of failed tests.
 */
#include "TransitionJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TransitionJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
