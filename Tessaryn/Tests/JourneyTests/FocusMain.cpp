/*
 * Runs the focus journeys under QTest and returns its result.
 */
#include "FocusJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FocusJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
