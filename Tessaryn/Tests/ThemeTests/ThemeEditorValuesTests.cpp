/*
 * Checks the conversions between a theme's variable texts and the values an editor shows: reading
 * numbers with fallbacks, writing them back as CSS text, naming and filtering fonts, and deciding
 * whether a typed name may be confirmed. The whole class runs with a German default locale, set
 * before the first test and replaced after the last. QTest calls the _data functions in between,
 * so texts already built in the tables are made under that locale too.
 */
#include "ThemeTests.h"

#include "Core/Theme/ThemeEditorValues.h"
#include "Core/Theme/ThemeFonts.h"

#include <QLocale>
#include <QTest>

using namespace Tessaryn;
using namespace Tessaryn::ThemeEditorValues;

void ThemeEditorValuesTests::initTestCase()
{
    // Written values must not follow the user's decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void ThemeEditorValuesTests::cleanupTestCase()
{
    // The default locale is process-wide, so without this any test class run later in the same
    // process would get the decimal comma.
    QLocale::setDefault(QLocale::c());
}

void ThemeEditorValuesTests::readValues_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("text"); // "<missing>" leaves the variable out
    QTest::addColumn<double>("value");
    QTest::newRow("width 760px") << "--content-width" << "760px" << 760.0;
    // An absent or unreadable value falls back to a default for each variable: 700 for the width,
    // 1.0 for the spacing, 0 for contrast and glass, 16 for the font size and 1.6 for the line
    // height.
    QTest::newRow("width empty") << "--content-width" << "" << 700.0;
    QTest::newRow("width rem") << "--content-width" << "50rem" << 700.0;
    QTest::newRow("width with space") << "--content-width" << "760 px" << 700.0;
    QTest::newRow("width plus") << "--content-width" << "+800px" << 800.0;
    // A number too large for int counts as unreadable and gives the default; it is not cut to the
    // largest width.
    QTest::newRow("width beyond int") << "--content-width" << "99999999999999999999px" << 700.0;
    QTest::newRow("spacing 1.5em") << "--paragraph-spacing" << "1.5em" << 1.5;
    // The unit has to match exactly. "rem" ends in "em", but what is left, "1.2r", is no number.
    QTest::newRow("spacing rem") << "--paragraph-spacing" << "1.2rem" << 1.0;
    QTest::newRow("spacing missing") << "--paragraph-spacing" << "<missing>" << 1.0;
    QTest::newRow("contrast 3.7") << "--ui-sidebar-contrast" << "3.7" << 3.7;
    QTest::newRow("contrast nan") << "--ui-sidebar-contrast" << "nan" << 0.0;
    QTest::newRow("glass missing") << "--ui-glass-transparency" << "<missing>" << 0.0;
    QTest::newRow("glass inf") << "--ui-glass-transparency" << "inf" << 0.0;
    QTest::newRow("size 18px") << "--font-size" << "18px" << 18.0;
    // Font sizes are whole numbers with an optional "px", so 18.5px is not rounded but replaced by
    // 16.
    QTest::newRow("size 18.5px") << "--font-size" << "18.5px" << 16.0;
    QTest::newRow("size 1.2em") << "--font-size" << "1.2em" << 16.0;
    QTest::newRow("size bare") << "--font-size" << "20" << 20.0;
    QTest::newRow("line height missing") << "--line-height" << "<missing>" << 1.6;
    QTest::newRow("line height 1.75") << "--line-height" << "1.75" << 1.75;
    // Under the German locale "1,75" would be a valid number, so the fallback shows that reading
    // ignores the locale.
    QTest::newRow("line height comma") << "--line-height" << "1,75" << 1.6;
}

void ThemeEditorValuesTests::readValues()
{
    QFETCH(QString, variable);
    QFETCH(QString, text);
    QFETCH(double, value);
    QMap<QString, QString> variables;
    if (text != u"<missing>")
        variables.insert(variable, text);
    // Maps each variable to its reader. The int results are widened to double so that all readers
    // share one signature, and the lambdas refer to the local map, which outlives the call below.
    const QMap<QString, std::function<double()>> readers{
        {"--content-width", [&] { return double(contentWidthValue(variables)); }},
        {"--paragraph-spacing", [&] { return paragraphSpacingValue(variables); }},
        {"--ui-sidebar-contrast", [&] { return sidebarContrastValue(variables); }},
        {"--ui-glass-transparency", [&] { return glassValue(variables); }},
        {"--font-size", [&] { return double(fontSizeValue(variables)); }},
        {"--line-height", [&] { return lineHeightValue(variables); }},
    };
    // A variable without an entry above gives an empty std::function, and calling that throws, so
    // a row for a new variable needs a reader too.
    QCOMPARE(readers.value(variable)(), value);
}

void ThemeEditorValuesTests::writtenTexts_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    // 1.25 is exact in binary and lies halfway between 1.2 and 1.3; the tie goes to the even
    // digit. The point instead of a comma shows that the German locale has no effect.
    QTest::newRow("spacing %.1fem") << paragraphSpacingText(1.25) << "1.2em";
    QTest::newRow("spacing 1.3") << paragraphSpacingText(1.3) << "1.3em";
    QTest::newRow("line height %.2f") << lineHeightText(1.75) << "1.75";
    QTest::newRow("line height 1.6") << lineHeightText(1.6) << "1.60";
    // Widths are cut to whole pixels and kept between 500 and 1200. A nan ends up at the lower
    // bound.
    QTest::newRow("width cut") << contentWidthText(760.9) << "760px";
    QTest::newRow("width clamped") << contentWidthText(1e300) << "1200px";
    QTest::newRow("width nan") << contentWidthText(std::nan("")) << "500px";
    QTest::newRow("percent cut") << wholePercentText(4.9) << "4";
    QTest::newRow("percent full") << wholePercentText(100) << "100";
    QTest::newRow("shown 3.7") << shownPercent(3.7) << "3%";
    // A value beyond int range stops at the largest int instead of overflowing.
    QTest::newRow("shown huge") << shownPercent(1e300) << "2147483647%";
    QTest::newRow("hex white") << hexString(QColor::fromRgbF(1, 1, 1)) << "#FFFFFF";
    // Half of 255 is 127.5, which is cut to 127, or 7F, not rounded up to 80.
    QTest::newRow("hex half is 7F") << hexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)) << "#7F7F7F";
    QTest::newRow("hex drops alpha") << hexString(QColor(0x1a, 0x1a, 0x1a, 128)) << "#1A1A1A";
    // An invalid colour is written as black, so the text is a usable hex colour in every row.
    QTest::newRow("hex invalid") << hexString(QColor()) << "#000000";
}

void ThemeEditorValuesTests::writtenTexts()
{
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QCOMPARE(written, expected);
}

void ThemeEditorValuesTests::fontDisplayNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("recommended stack") << ThemeFonts::cssFontFamily("Fraunces") << "Fraunces";
    // The stack starts with -apple-system, yet the name shown is "System", so a known stack is
    // turned back into its own name.
    QTest::newRow("system stack") << ThemeFonts::cssFontFamily("System") << "System";
    QTest::newRow("hand-written") << "\"Noto Serif\", serif" << "Noto Serif";
    // Only double quotes are removed from a hand-written family; single quotes stay part of the
    // name.
    QTest::newRow("single quotes kept") << "'Lora', serif" << "'Lora'";
    QTest::newRow("empty") << "" << "";
}

void ThemeEditorValuesTests::fontDisplayNames()
{
    QFETCH(QString, value);
    QFETCH(QString, name);
    QCOMPARE(displayName(value, recommendedHeadingFonts()), name);
}

void ThemeEditorValuesTests::fontFiltering_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("recommended");
    QTest::addColumn<QStringList>("system");
    const QStringList all = recommendedBodyFonts();
    // The installed fonts come back sorted by character code, so "abc mono" follows the
    // capitalised names. Lora and Georgia are left out here.
    QTest::newRow("empty search") << "" << all << QStringList{"DejaVu Sans Mono", "Noto Mono", "abc mono"};
    // The search ignores case and matches inside the name. Recommended fonts keep their own order,
    // with JetBrains before IBM.
    QTest::newRow("mono") << "mono" << QStringList{"JetBrains Mono", "IBM Plex Mono"}
                          << QStringList{"DejaVu Sans Mono", "Noto Mono", "abc mono"};
    QTest::newRow("MONO") << "MONO" << QStringList{"JetBrains Mono", "IBM Plex Mono"}
                          << QStringList{"DejaVu Sans Mono", "Noto Mono", "abc mono"};
    // A family that is both recommended and installed is listed once, under the recommended fonts.
    QTest::newRow("lora installed too") << "Lora" << QStringList{"Lora"} << QStringList{};
}

void ThemeEditorValuesTests::fontFiltering()
{
    QFETCH(QString, search);
    QFETCH(QStringList, recommended);
    QFETCH(QStringList, system);
    const QStringList installed{"Noto Mono", "abc mono", "Lora", "DejaVu Sans Mono", "Georgia"};
    const FilteredFonts filtered = filterFonts(recommendedBodyFonts(), search, installed);
    QCOMPARE(filtered.recommended, recommended);
    QCOMPARE(filtered.system, system);
    QCOMPARE(recommendedHeadingFonts().size(), 10);
    QCOMPARE(recommendedBodyFonts().size(), 19);
    QCOMPARE(recommendedMonoFonts().size(), 9);
}

void ThemeEditorValuesTests::confirmableNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("confirmable");
    // Spaces and tabs alone do not make a name, but a line break does. The check judges the name
    // without changing it.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("spaces and tabs") << " \t " << false;
    QTest::newRow("trailing space") << "Mine " << true;
    QTest::newRow("line break counts") << "\n" << true;
}

void ThemeEditorValuesTests::confirmableNames()
{
    QFETCH(QString, name);
    QFETCH(bool, confirmable);
    QCOMPARE(isConfirmableName(name), confirmable);
}
