/*
 * Tests two parts of web view drawing: a table of renderer names checks which ones count as
 * software, and a live quick widget checks when a pending update gets drawn. The second test
 * counts frames across two rounds, first with the widget alone and then with PromptFrames
 * attached, so its steps depend on their order and on the running count. The factory at the end
 * gives the caller a new object to delete.
 */
#include "MarkloomViews/PromptFrames.h"
#include "MarkloomViews/WebViewRendering.h"

#include <QAbstractEventDispatcher>
#include <QQuickWidget>
#include <QQuickWindow>

#include <QTest>

using namespace Markloom;

namespace {

class WebViewRenderingTests : public QObject {
    Q_OBJECT
private slots:
    void softwareRenderers_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QStringLiteral("softpipe") << true;
        QTest::newRow("swrast") << QStringLiteral("Mesa DRI swrast") << true;
        QTest::newRow("classic software") << QStringLiteral("Software Rasterizer") << true;
        QTest::newRow("swiftshader") << QStringLiteral("Google SwiftShader") << true;
        QTest::newRow("intel") << QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        // This hardware name contains "LLVM 15.0.6" just as the llvmpipe row does, so matching on
        // "LLVM" alone would fail here.
        QTest::newRow("amd") << QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)") << false;
        QTest::newRow("nvidia") << QStringLiteral("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
        QTest::newRow("virtual gpu") << QStringLiteral("virgl (Intel(R) UHD Graphics 630)") << false;
        QTest::newRow("unknown") << QString() << false;
    }
    void softwareRenderers()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(WebViewRendering::isSoftwareRenderer(renderer), software);
    }

    // The Qt Quick widget a web view draws into holds an update back on a
    // timer; once attached, the update is drawn before the event loop waits.
    void promptFramesDrawHeldUpdateBeforeTheLoopWaits()
    {
        // The graphics API is a process-wide choice that has to be made before the first Qt Quick
        // window initializes its scene graph.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QQuickWidget widget;
        widget.resize(64, 64);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::qWait(50); // the first frame is drawn
        int frames = 0;
        connect(widget.quickWindow(), &QQuickWindow::afterRendering, this, [&frames] { ++frames; });
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();

        widget.quickWindow()->update();
        // Raising the signal by hand never enters the event loop, so no timer can fire before the
        // count is compared.
        QMetaObject::invokeMethod(dispatcher, "aboutToBlock");
        QCOMPARE(frames, 0); // held back by the widget alone
        QTRY_COMPARE(frames, 1);

        PromptFrames::attach(&widget);
        PromptFrames::attach(&widget); // once is enough
        widget.quickWindow()->update();
        QMetaObject::invokeMethod(dispatcher, "aboutToBlock");
        QCOMPARE(frames, 2);
        // Runs the loop so that a timer still pending from the update could fire and show up as a
        // third frame.
        QTest::qWait(20);
        QCOMPARE(frames, 2); // and drawn once
    }
};

} // namespace

QObject *makeWebViewRenderingTests()
{
    return new WebViewRenderingTests;
}

#include "WebViewRenderingTests.moc"
