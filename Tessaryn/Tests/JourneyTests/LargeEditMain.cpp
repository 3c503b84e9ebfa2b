/*
 * Runs the large-edit journeys from a windowless process; each launches the application through
 * AppSession.
 */
#include "LargeEditJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LargeEditJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
