/*
 * Runs the question journeys, exiting non-zero if any fails.
 */
#include "QuestionJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    // Made first: QTest's waits need an application object.
    QCoreApplication app(argc, argv);
    QuestionJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
