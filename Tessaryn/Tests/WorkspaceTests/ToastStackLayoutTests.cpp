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

void ToastStackLayoutTests::cardsRestBelowWhatTheyWouldCover()
{
    const QList<QSize> sizes{QSize(200, 40), QSize(300, 60)};
    // A tab strip across the top: the column starts 12 below it.
    const QRect strip(0, 0, 600, 38);
    QCOMPARE(cardRects(600, sizes, {strip}), (QList<QRect>{{200, 50, 200, 40}, {150, 98, 300, 60}}));
    // A notice under the strip, and the sidebar's column beside the cards, which they do not cover.
    const QRect notice(0, 38, 600, 50);
    const QRect sidebar(0, 0, 120, 500);
    QCOMPARE(cardRects(600, sizes, {notice, sidebar, strip}), (QList<QRect>{{200, 100, 200, 40}, {150, 148, 300, 60}}));
    // The strip of a pane below: a card that would reach it rests below it instead.
    const QRect lowerStrip(0, 140, 600, 38);
    QCOMPARE(cardRects(600, sizes, {strip, lowerStrip}), (QList<QRect>{{200, 50, 200, 40}, {150, 190, 300, 60}}));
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
