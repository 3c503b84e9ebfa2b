/*
 * Runs the write-back journeys and exits with the result of QTest::qExec.
 */
#include "WritingBackJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WritingBackJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
