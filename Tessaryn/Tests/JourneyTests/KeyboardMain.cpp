/*
 * Runs the keyboard journeys and exits with a nonzero status if one fails.
 */
#include "KeyboardJourneys.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    KeyboardJourneys journeys;
    return QTest::qExec(&journeys, argc, argv);
}
