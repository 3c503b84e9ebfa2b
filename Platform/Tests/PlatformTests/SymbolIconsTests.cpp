#include "PlatformTests.h"

#include "Platform/SymbolIcons.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace Platform;

void SymbolIconsTests::mapsSymbolsToThemeNames_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("themeName");
    QTest::newRow("document") << "doc.text" << "text-x-generic";
    QTest::newRow("window") << "macwindow" << "window-new";
    QTest::newRow("side by side") << "square.split.2x1" << "view-split-left-right";
    QTest::newRow("one above the other") << "square.split.1x2" << "view-split-top-bottom";
    QTest::newRow("unknown") << "no.such.symbol" << "";
}

void SymbolIconsTests::mapsSymbolsToThemeNames()
{
    QFETCH(QString, symbol);
    QFETCH(QString, themeName);
    QCOMPARE(SymbolIcons::themeName(symbol), themeName);
}

void SymbolIconsTests::bundledDrawingsStandInWithoutATheme()
{
    // The offscreen platform has no icon theme, so the bundled drawing must paint something.
    const QPixmap pixmap = SymbolIcons::icon(QStringLiteral("doc.text")).pixmap(48, 48);
    QVERIFY(!pixmap.isNull());
    const QImage image = pixmap.toImage();
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y) {
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) > 0;
    }
    QVERIFY(painted);
    QVERIFY(SymbolIcons::icon(QStringLiteral("no.such.symbol")).isNull());
}
