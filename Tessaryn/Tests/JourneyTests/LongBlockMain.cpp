/*
 * Runs the long block suite under QTest, whose result becomes the exit status.
 */
#include "LongBlockJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LongBlockJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
