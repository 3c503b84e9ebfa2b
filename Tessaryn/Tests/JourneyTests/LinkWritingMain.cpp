/*
 * Runs one journey suite under QTest and returns its result as exit status.
 */
#include "LinkWritingJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LinkWritingJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
