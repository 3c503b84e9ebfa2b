/*
 * Checks the styling rules as plain functions: hex text becomes a colour or nothing, and a chrome
 * configuration plus a palette becomes text, background, separator and icon colours. The chrome
 * tests build an appearance with one helper, then compare the result with an exact palette colour
 * where a fallback is expected, or with a grey level and alpha where the colour is derived from
 * the chrome background. The tests share no state, so their order does not matter.
 */
#include "PanorelTests.h"

#include "Panorel/Internal/Styling/PanorelHexColor.h"
#include "Panorel/Internal/Styling/TabBarColors.h"

#include <QTest>

using namespace Panorel;

namespace {

PanorelConfiguration::Appearance withChrome(std::optional<QString> background, std::optional<QString> border = {},
                                            bool translucent = false)
{
    PanorelConfiguration::Appearance appearance;
    appearance.chromeColors = {std::move(background), std::move(border), translucent};
    return appearance;
}

// One grey level is compared with red, green and blue, so this helper suits neutral colours alone.
// The tolerance of 0.002 is about half an 8-bit step (1/255 is about 0.0039). A failed check
// returns from this helper, and the calling test goes on with its next line.
void compareRgba(const QColor &color, qreal rgb, qreal alpha)
{
    QVERIFY2(qAbs(color.redF() - rgb) < 0.002 && qAbs(color.greenF() - rgb) < 0.002 && qAbs(color.blueF() - rgb) < 0.002,
             qPrintable(color.name(QColor::HexArgb)));
    QVERIFY2(qAbs(color.alphaF() - alpha) < 0.002, qPrintable(QString::number(color.alphaF())));
}

// A palette whose roles are easy to tell apart.
QPalette testPalette()
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(1, 1, 1));
    palette.setColor(QPalette::PlaceholderText, QColor(2, 2, 2));
    palette.setColor(QPalette::Window, QColor(3, 3, 3));
    palette.setColor(QPalette::Base, QColor(4, 4, 4));
    palette.setColor(QPalette::Mid, QColor(5, 5, 5));
    return palette;
}

} // namespace

void StylingTests::hexParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::newRow("with hash") << "#1E1E1E" << true;
    QTest::newRow("lower case") << "1e1e1e" << true;
    QTest::newRow("white space around") << " \n#1e1e1e\t" << true;
    QTest::newRow("eight digits") << "#80FF0000" << true;
    QTest::newRow("three digits") << "#fff" << false;
    QTest::newRow("seven digits") << "#1234567" << false;
    QTest::newRow("two hashes") << "##1e1e1e" << false;
    QTest::newRow("plus sign") << "+1e1e1e" << false;
    QTest::newRow("not hex") << "#1G1E1E" << false;
    QTest::newRow("empty") << "" << false;
}

void StylingTests::hexParsing()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    const auto color = HexColor::parse(text);
    QCOMPARE(color.has_value(), parses);
    if (!color)
        return;
    // The digits are read as RRGGBBAA: 80 is red 128, FF is green 255, and the last 00 is alpha 0.
    if (text.contains(QLatin1String("80FF0000"))) {
        QCOMPARE(color->red(), 128);
        QCOMPARE(color->green(), 255);
        QCOMPARE(color->alpha(), 0); // alpha comes last
    } else {
        // The other accepted rows spell 1E in all three channels, which is 30 of 255, and six
        // digits mean full opacity.
        compareRgba(*color, 30.0 / 255, 1);
    }
}

void StylingTests::chromeRules()
{
    const QPalette palette = testPalette();
    const auto white = withChrome(QStringLiteral("FFFFFF"));
    compareRgba(TabBarColors::effectiveTextColor(white, false, palette), 0, 0.82);
    compareRgba(TabBarColors::effectiveTextColor(white, true, palette), 0, 0.62);
    compareRgba(TabBarColors::hoveredTabBackground(white, palette), 0.97, 0.78);
    compareRgba(TabBarColors::nsColorSeparator(white, palette), 0.88, 0.26);
    compareRgba(TabBarColors::nsColorSplitActionIcon(white, true, palette), 0, 0.82);
    // The indicator takes the normal text alpha of 0.82 times 0.72, about 0.59.
    compareRgba(TabBarColors::dirtyIndicator(white, palette), 0, 0.82 * 0.72);

    const auto black = withChrome(QStringLiteral("#000000"));
    compareRgba(TabBarColors::effectiveTextColor(black, true, palette), 1, 0.68);
    compareRgba(TabBarColors::hoveredTabBackground(black, palette), 0.07, 0.78);
    compareRgba(TabBarColors::nsColorSeparator(black, palette), 0.16, 0.36);
    compareRgba(TabBarColors::nsColorPaneBackground(black, palette), 0, 1);
    compareRgba(TabBarColors::barBackground(black, palette), 0, 1);

    // 0.01 minus 0.03 would be negative, so the channel stops at 0; below, 0.99 plus 0.03 stops at
    // 1. Alpha stays 0.5 in both.
    compareRgba(HexColor::darken(QColor::fromRgbF(0.01f, 0.01f, 0.01f, 0.5f), 0.03), 0, 0.5);
    compareRgba(HexColor::lighten(QColor::fromRgbF(0.99f, 0.99f, 0.99f, 0.5f), 0.03), 1, 0.5);
}

void StylingTests::fallbacksAndTranslucency()
{
    const QPalette palette = testPalette();
    const auto unparsable = withChrome(QStringLiteral("nope"), QStringLiteral("also nope"));
    // Text that does not parse counts as no colour, and each query falls back to its own palette
    // role. The test palette gives these roles distinct values, so a mix-up shows.
    QCOMPARE(TabBarColors::barBackground(unparsable, palette), palette.color(QPalette::Window));
    QCOMPARE(TabBarColors::nsColorPaneBackground(unparsable, palette), palette.color(QPalette::Base));
    QCOMPARE(TabBarColors::effectiveTextColor(unparsable, false, palette), palette.color(QPalette::WindowText));
    QCOMPARE(TabBarColors::effectiveTextColor(unparsable, true, palette), palette.color(QPalette::PlaceholderText));
    QCOMPARE(TabBarColors::nsColorSeparator(unparsable, palette), palette.color(QPalette::Mid));

    const auto badBorder = withChrome(QStringLiteral("FFFFFF"), QStringLiteral("zz"));
    compareRgba(TabBarColors::nsColorSeparator(badBorder, palette), 0.88, 0.26);

    // With translucency on, both backgrounds become fully transparent and the text ignores the
    // white background in favour of the palette, while the explicit border still sets the
    // separator.
    const auto translucent = withChrome(QStringLiteral("FFFFFF"), QStringLiteral("#102030"), true);
    QCOMPARE(TabBarColors::nsColorPaneBackground(translucent, palette).alpha(), 0);
    QCOMPARE(TabBarColors::barBackground(translucent, palette).alpha(), 0);
    QCOMPARE(TabBarColors::effectiveTextColor(translucent, false, palette), palette.color(QPalette::WindowText));
    QCOMPARE(TabBarColors::nsColorSeparator(translucent, palette), QColor(0x10, 0x20, 0x30));
}

void StylingTests::cornerRadiusFollowsTheSystemVersion()
{
    QCOMPARE(TabBarMetrics::barCornerRadius(QVersionNumber(26, 0)), 15.0);
    QCOMPARE(TabBarMetrics::barCornerRadius(QVersionNumber(15)), 14.0);
    QCOMPARE(TabBarMetrics::barCornerRadius(), 14.0);
}
