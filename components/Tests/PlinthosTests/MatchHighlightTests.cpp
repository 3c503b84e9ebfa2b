/*
 * Checks how matched character positions become highlighted and plain runs that cover the text
 * without gaps; position 9, past the seven characters, is dropped.
 */
#include "PlinthosTests.h"

#include "Plinthos/MatchHighlight.h"

#include <QTest>

using namespace Plinthos;

void MatchHighlightTests::highlightRuns()
{
    QCOMPARE(Plinthos::highlightRuns(u"plan.md", {0, 1, 3, 9}),
             (QList<HighlightRun>{{0, 2, true}, {2, 1, false}, {3, 1, true}, {4, 3, false}}));
    QVERIFY(Plinthos::highlightRuns(u"", {0}).isEmpty());
    QCOMPARE(Plinthos::characterCount(QString::fromUtf8("e\xcc\x81\xf0\x9f\x98\x80")), 2);
}
