/*
 * Creates the QCoreApplication, then hands the three test classes to one runner.
 */
#include "PlinthosTests.h"

#include <QCoreApplication>
#include "TestSupport/RunTests.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return TestSupport::runTests<CommandScoreTests, BatchScorerTests, MatchHighlightTests>(argc, argv);
}
