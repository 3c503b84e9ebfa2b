/*
 * Follows a symbol name to something painted: first to the name of a theme icon, then to icons and
 * pixmaps that come from a bundled drawing or, where there is none, from the installed icon theme.
 * Names are compared as strings, drawings by scanning their pixels for ink and colour. An unknown
 * symbol must give an empty name, a null icon and a null pixmap.
 */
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
    // The symbol counts columns by rows: 2x1 is two panes side by side, 1x2 in the next row is one
    // above the other.
    QTest::newRow("side by side") << "square.split.2x1" << "view-split-left-right";
    QTest::newRow("one above the other") << "square.split.1x2" << "view-split-top-bottom";
    QTest::newRow("find") << "magnifyingglass" << "edit-find";
    QTest::newRow("previous match") << "chevron.up" << "go-up";
    QTest::newRow("close") << "xmark" << "window-close";
    QTest::newRow("align left") << "text.alignleft" << "format-justify-left";
    // Two symbols may share a theme name, so the mapping cannot be turned round to find the
    // symbol.
    QTest::newRow("pilcrow: the same theme icon") << "paragraphsign" << "format-justify-left";
    QTest::newRow("add row above") << "arrow.up.to.line" << "go-top";
    QTest::newRow("delete") << "trash" << "user-trash";
    QTest::newRow("add") << "plus" << "list-add";
    QTest::newRow("pinned tab") << "pin.fill" << "view-pin";
    // An unlisted symbol gives an empty string, not its own name handed through.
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
    // A pixmap can have a size and still be blank, so this looks for ink. One pixel that is not
    // fully transparent is enough and ends both loops.
    bool painted = false;
    for (int y = 0; y < image.height() && !painted; ++y) {
        for (int x = 0; x < image.width() && !painted; ++x)
            painted = qAlpha(image.pixel(x, y)) > 0;
    }
    QVERIFY(painted);
    QVERIFY(SymbolIcons::icon(QStringLiteral("no.such.symbol")).isNull());
    // File-type icons by their theme names stand in the same way.
    QVERIFY(!SymbolIcons::themeIcon(QStringLiteral("application-x-generic")).pixmap(16, 16).isNull());
    // An unknown type name gets no generic icon in its place.
    QVERIFY(SymbolIcons::themeIcon(QStringLiteral("no-such-type")).isNull());
}

void SymbolIconsTests::symbolsWithoutADrawingComeFromTheIconTheme_data()
{
    QTest::addColumn<QString>("symbol");
    // No bundled drawing; the installed Adwaita theme has these only in symbolic form.
    QTest::newRow("alarm") << "alarm.fill";
    QTest::newRow("smiling face") << "face.smiling.fill";
    QTest::newRow("leaf") << "leaf.fill";
}

void SymbolIconsTests::symbolsWithoutADrawingComeFromTheIconTheme()
{
    QFETCH(QString, symbol);
    const QImage image = SymbolIcons::pixmap(symbol, 16, QColor(200, 10, 20)).toImage();
    // A null image gets its own message, so a machine without the theme is not mistaken for a
    // drawing fault.
    QVERIFY2(!image.isNull(), "Adwaita icon theme missing?");
    // Any trace of ink counts here; the colour is not compared.
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y) {
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y).alpha() > 0;
    }
    QVERIFY(inked);
}

void SymbolIconsTests::everySymbolDrawsInTheColourAsked_data()
{
    QTest::addColumn<QString>("symbol");
    // Each has a bundled drawing of its own, also where two share a theme icon.
    for (const char *symbol :
         {"bold", "italic", "strikethrough", "chevron.left.forwardslash.chevron.right", "paragraphsign", "textformat",
          "doc.text", "macwindow", "square.split.2x1", "square.split.1x2", "star", "magnifyingglass", "chevron.up",
          "chevron.down", "xmark", "text.alignleft", "text.aligncenter", "text.alignright", "arrow.up.to.line",
          "arrow.down.to.line", "arrow.left.to.line", "arrow.right.to.line", "trash", "folder", "doc",
          "doc.plaintext", "ellipsis.circle", "plus", "pin.fill",
          "arrow.up.left.and.arrow.down.right", "globe", "terminal", "terminal.fill", "exclamationmark.triangle.fill"})
        QTest::newRow(symbol) << QString::fromLatin1(symbol);
}

void SymbolIconsTests::everySymbolDrawsInTheColourAsked()
{
    QFETCH(QString, symbol);
    // Having a bundled drawing does not free a symbol from the mapping: the listed ones need a
    // theme name too.
    QVERIFY(!SymbolIcons::themeName(symbol).isEmpty());
    // The last argument is the device pixel ratio: 16 * 2 gives an image of 32 pixels a side, and
    // the loops below count those.
    const QImage image = SymbolIcons::pixmap(symbol, 16, QColor(200, 10, 20), 2).toImage();
    QCOMPARE(image.size(), QSize(32, 32));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed edges are partly transparent, and their colour can be off by rounding, so
            // only opaque pixels are compared.
            if (pixel.alpha() == 255) {
                ++inked;
                QCOMPARE(pixel.rgb(), QColor(200, 10, 20).rgb());
            }
        }
    }
    // Without this an empty drawing would pass, as the colour check would have had nothing to
    // compare. The image has 32 * 32 = 1024 pixels.
    QVERIFY(inked > 10);
    QVERIFY(SymbolIcons::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::red).isNull());
}
