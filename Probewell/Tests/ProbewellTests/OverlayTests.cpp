/*
 * Checks the overlay window that marks a rectangle on the screen: when it comes into being, where
 * it lands and that it takes no input. A test makes its own HighlightOverlay, gives it a frame
 * through highlight() or highlightScreenFrame(), then looks at the window behind it through
 * panel(). That window is made on demand, so panel() is null until a frame with an area has come.
 */
#include "ProbewellTests.h"

#include "Probewell/HighlightOverlay.h"
#include "Probewell/HighlightOverlayPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace Probewell;

void OverlayTests::emptyFramesMakeNoWindow_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::newRow("zero") << QRectF();
    QTest::newRow("no width") << QRectF(10, 10, 0, 50);
    QTest::newRow("no height") << QRectF(10, 10, 50, 0);
}

void OverlayTests::emptyFramesMakeNoWindow()
{
    QFETCH(QRectF, frame);
    HighlightOverlay overlay;
    overlay.highlight(frame);
    overlay.highlightScreenFrame(frame);
    QVERIFY(!overlay.panel());
}

void OverlayTests::placesAndReusesItsWindow()
{
    HighlightOverlay overlay;
    overlay.highlight(QRectF(100, 100, 200, 50));
    HighlightOverlayPanel *panel = overlay.panel();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(100, 100, 200, 50));

    // An empty frame after a real one hides the window but keeps it, so the pointer taken above
    // can be compared again below.
    overlay.highlight(QRectF());
    QVERIFY(!panel->isVisible());
    overlay.highlight(QRectF(5, 6, 7, 8));
    QCOMPARE(overlay.panel(), panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(5, 6, 7, 8));
    overlay.hide();
    QVERIFY(!panel->isVisible());
}

void OverlayTests::screenFramesLandExactlyOnTheGivenRectangle()
{
    HighlightOverlay overlay;
    overlay.highlightScreenFrame(QRectF(10, 20, 30, 40));
    // On a screen 1080 high the expected top is 1080 - 20 - 40 = 1020.
    const int height = QGuiApplication::primaryScreen()->geometry().height();
    // (10, 20) from the bottom left is (10, height - 60) from the top left.
    QCOMPARE(overlay.panel()->geometry(), QRect(10, height - 60, 30, 40));
}

void OverlayTests::letsEveryClickThrough()
{
    HighlightOverlay overlay;
    overlay.highlight(QRectF(0, 0, 50, 50));
    const HighlightOverlayPanel *panel = overlay.panel();
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!panel->isActiveWindow());
    // Only the border belongs to the window: the marked element stays visible and clickable.
    QVERIFY(panel->mask().contains(QPoint(0, 25)));
    // In the 50 by 50 frame (0, 25) lies on the left edge and (25, 25) in the middle.
    QVERIFY(!panel->mask().contains(QPoint(25, 25)));
}
