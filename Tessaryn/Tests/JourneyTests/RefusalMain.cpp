/*
 * Runs the refusal journeys without a GUI application object, exiting nonzero on failure.
 */
#include "RefusalJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RefusalJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
