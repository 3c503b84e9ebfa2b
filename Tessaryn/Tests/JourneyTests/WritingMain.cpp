/*
 * Runs the writing journeys as their own test program, returning QTest's failure count.
 */
#include "WritingJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WritingJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
