// The entry of a journey suite: JOURNEY_SUITE names its class, declared in JOURNEY_SUITE_HEADER.
#include JOURNEY_SUITE_HEADER

#include <QCoreApplication>
#include <QTest>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JOURNEY_SUITE journeys;
    return QTest::qExec(&journeys, argc, argv);
}
