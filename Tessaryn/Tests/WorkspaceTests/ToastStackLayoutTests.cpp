#include "WorkspaceTests.h"

#include "Core/Overlays/ToastStackLayout.h"

#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::ToastStackLayout;

void ToastStackLayoutTests::cardsStackCentredFromTheTop()
{
    // Oldest at the top, 12 from the container's top, 8 between cards, each centred.
    QCOMPARE(cardRects(600, {QSize(200, 40), QSize(300, 60), QSize(100, 30)}),
             (QList<QRect>{{200, 12, 200, 40}, {150, 60, 300, 60}, {250, 128, 100, 30}}));
    QCOMPARE(cardRects(600, {}), QList<QRect>{});
    QCOMPARE(cardWidthLimit(600), 576);
    QCOMPARE(cardWidthLimit(10), 0);
}

void ToastStackLayoutTests::cardsComeAndGoThroughTheTopEdge()
{
    const QUuid kept = QUuid::createUuid();
    const QUuid closed = QUuid::createUuid();
    const QUuid arriving = QUuid::createUuid();
    // Three shown: "closed" is dismissed, "kept" moves up into its place, "arriving" is new.
    const QList<ShownCard> shown{{closed, {{200, 12, 200, 40}, 1}}, {kept, {{150, 60, 300, 60}, 0.5}}};
    const QList<TargetCard> targets{{kept, {150, 12, 300, 60}}, {arriving, {250, 80, 100, 30}}};
    const QList<CardMotion> planned = motions(shown, targets);
    QCOMPARE(planned,
             (QList<CardMotion>{
                 {kept, {{150, 60, 300, 60}, 0.5}, {{150, 12, 300, 60}, 1}, false},
                 // Comes in from wholly above the top edge, fading in.
                 {arriving, {{250, -30, 100, 30}, 0}, {{250, 80, 100, 30}, 1}, false},
                 // Leaves through the top edge from where it is, fading out.
                 {closed, {{200, 12, 200, 40}, 1}, {{200, -40, 200, 40}, 0}, true},
             }));
    QCOMPARE(frameAt(planned.at(0), 0), planned.at(0).from);
    QCOMPARE(frameAt(planned.at(0), 1), planned.at(0).to);
    QCOMPARE(frameAt(planned.at(1), 0.5), (CardFrame{{250, 25, 100, 30}, 0.5}));
}
