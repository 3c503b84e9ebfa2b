/*
 * Checks, row by row, how renderer names are sorted into software and hardware rendering.
 */
#include "Markloom/WebViewRendering.h"

#include <QTest>

using namespace Markloom;

namespace {

class WebViewRenderingTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with softwareRenderers() by its "_data" suffix and runs that test once
    // per row.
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
        // Contains "LLVM" just as the llvmpipe row does, so that word alone must not mark a
        // renderer as software.
        QTest::newRow("amd") << QStringLiteral("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)") << false;
        QTest::newRow("nvidia") << QStringLiteral("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
        // A virtual renderer that names a GPU counts as hardware.
        QTest::newRow("virtual gpu") << QStringLiteral("virgl (Intel(R) UHD Graphics 630)") << false;
        // A null name counts as not software.
        QTest::newRow("unknown") << QString() << false;
    }
    void softwareRenderers()
    {
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        QCOMPARE(WebViewRendering::isSoftwareRenderer(renderer), software);
    }
};

} // namespace

QObject *makeWebViewRenderingTests()
{
    return new WebViewRenderingTests;
}

#include "WebViewRenderingTests.moc"
