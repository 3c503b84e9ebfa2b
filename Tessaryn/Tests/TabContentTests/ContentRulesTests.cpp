/*
 * Checks the rules behind a tab's content with plain values and no widgets: how an image is fitted
 * and zoomed, how far it may scroll, which colours a pane takes from a theme, and what the status
 * bar lists and says. In the table-driven tests a _data method adds the rows and the method of the
 * same name fetches them by column name, so names and types have to agree in both. Expected
 * numbers are written out rather than computed, except where a limit comes from ImageZoom.
 */
#include "TabContentTests.h"

#include "Core/Editor/StatusBar/StatusBarContent.h"
#include "Core/TabContent/ImageZoom.h"
#include "Core/TabContent/PaneColors.h"
#include "Core/Theme/EditorTheme.h"

#include <QTest>

using namespace Tessaryn;

using Variables = QMap<QString, QString>;
// Test columns carry their values in QVariant, so these types have to be known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(std::optional<QColor>)
Q_DECLARE_METATYPE(QList<StatusBarItem>)

void ContentRulesTests::imageFit_data()
{
    QTest::addColumn<QSizeF>("image");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<double>("userZoom"); // 0: the user does not zoom
    QTest::addColumn<QSizeF>("resizedView"); // empty: no second layout
    QTest::addColumn<double>("magnification");
    QTest::addColumn<bool>("fitted");
    // The fit is the ratio of view to image: 800 / 4000 and 600 / 3000 both give 0.2.
    QTest::newRow("larger image scaled down") << QSizeF(4000, 3000) << QSizeF(800, 600) << 0.0 << QSizeF() << 0.2 << true;
    // Filling the view would take a factor of 6, but a fit does not enlarge: the image stays at
    // 1.0 and no fit is recorded.
    QTest::newRow("smaller image at natural size") << QSizeF(100, 100) << QSizeF(800, 600) << 0.0 << QSizeF() << 1.0 << false;
    // The second layout replaces the first fit of 0.2 with 400 / 4000 = 0.1.
    QTest::newRow("fitted image follows a resize")
        << QSizeF(4000, 3000) << QSizeF(800, 600) << 0.0 << QSizeF(400, 300) << 0.1 << true;
    // The first layout fits at 0.2 and the user then zooms to 3.0. The new view would fit at 700 /
    // 3000, about 0.23, but the user's 3.0 stays, and appliedFit() still holds a value.
    QTest::newRow("user zoom on a fitted image survives resizes")
        << QSizeF(4000, 3000) << QSizeF(800, 600) << 3.0 << QSizeF(1000, 700) << 3.0 << true;
    // The first layout records no fit, as the image needs none. After the zoom to 3.0 the second
    // layout brings the image back to 1.0 and this time records a fit, hence true beside a
    // magnification of 1.0.
    QTest::newRow("user zoom on a natural-size image ends at the next layout")
        << QSizeF(100, 100) << QSizeF(800, 600) << 3.0 << QSizeF(900, 700) << 1.0 << true;
    // The width ratio, 800 / 100000 = 0.008, gives way to the minimum, and the result still counts
    // as a fit.
    QTest::newRow("fit clamped to the smallest magnification")
        << QSizeF(100000, 10) << QSizeF(800, 600) << 0.0 << QSizeF() << ImageZoom::minimumMagnification << true;
    // The request for 50 ends at the maximum. No fit is recorded, because the image is smaller
    // than the view.
    QTest::newRow("user zoom clamped to the largest") << QSizeF(100, 100) << QSizeF(800, 600) << 50.0 << QSizeF()
                                                      << ImageZoom::maximumMagnification << false;
    // A view of zero size would give a ratio of 0; the image keeps its natural size until there is
    // a view to fit.
    QTest::newRow("an empty view fits nothing") << QSizeF(4000, 3000) << QSizeF(0, 0) << 0.0 << QSizeF() << 1.0 << false;
    QTest::newRow("no image fits nothing") << QSizeF() << QSizeF(800, 600) << 0.0 << QSizeF() << 1.0 << false;
}

void ContentRulesTests::imageFit()
{
    QFETCH(QSizeF, image);
    QFETCH(QSizeF, view);
    QFETCH(double, userZoom);
    QFETCH(QSizeF, resizedView);
    QFETCH(double, magnification);
    QFETCH(bool, fitted);
    ImageZoom zoom;
    zoom.load();
    zoom.fit(image, view);
    if (userZoom > 0)
        zoom.zoomTo(userZoom);
    // A default QSizeF is -1 by -1 and so not valid, which lets rows without a second layout skip
    // this step. QSizeF(0, 0) would count as valid.
    if (resizedView.isValid())
        zoom.fit(image, resizedView);
    QVERIFY2(qAbs(zoom.magnification() - magnification) < 1e-9, qPrintable(QString::number(zoom.magnification())));
    QCOMPARE(zoom.appliedFit().has_value(), fitted);

    // A new image starts over at its natural size.
    zoom.load();
    QCOMPARE(zoom.magnification(), 1.0);
    QVERIFY(!zoom.appliedFit());
}

void ContentRulesTests::constrainedOrigin_data()
{
    QTest::addColumn<QPointF>("proposed");
    QTest::addColumn<QSizeF>("document");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<QPointF>("origin");
    // An image smaller than the view is centred whatever is proposed: (100 - 800) / 2 = -350 and
    // (100 - 600) / 2 = -250. The negative origin leaves equal margins on both sides.
    QTest::newRow("smaller image centred both ways") << QPointF(10, 10) << QSizeF(100, 100) << QSizeF(800, 600) << QPointF(-350, -250);
    QTest::newRow("larger image kept from the top left") << QPointF(-20, -5) << QSizeF(2000, 1500) << QSizeF(800, 600) << QPointF(0, 0);
    // The furthest origin is document minus view: 2000 - 800 = 1200 and 1500 - 600 = 900.
    QTest::newRow("larger image kept from the bottom right")
        << QPointF(5000, 5000) << QSizeF(2000, 1500) << QSizeF(800, 600) << QPointF(1200, 900);
    // The result lies within 0 to 900 and passes unchanged, so the expected 402 also pins
    // arrowScrollStep to 48.
    QTest::newRow("arrow up from the middle") << QPointF(600, 450 - arrowScrollStep) << QSizeF(2000, 1500) << QSizeF(800, 600)
                                              << QPointF(600, 402);
    // Each axis is decided on its own: x = 100 lies within 0 to 1200 and stays, while y = 40 is
    // replaced by (100 - 600) / 2 = -250.
    QTest::newRow("wide image centred vertically only")
        << QPointF(100, 40) << QSizeF(2000, 100) << QSizeF(800, 600) << QPointF(100, -250);
}

void ContentRulesTests::constrainedOrigin()
{
    QFETCH(QPointF, proposed);
    QFETCH(QSizeF, document);
    QFETCH(QSizeF, view);
    QFETCH(QPointF, origin);
    // The test method of the same name hides the free function inside this class, so the call has
    // to be qualified.
    QCOMPARE(Tessaryn::constrainedOrigin(proposed, document, view), origin);
}

void ContentRulesTests::paneColors_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<std::optional<QColor>>("background");
    QTest::addColumn<std::optional<QColor>>("statusBarText");
    QTest::newRow("theme with a secondary text colour")
        << QMap<QString, QString>{{"--bg-color", "#101010"}, {"--text-secondary", "#a0B0c0"}}
        << std::optional<QColor>(QColor("#101010")) << std::optional<QColor>(QColor("#A0B0C0"));
    // The grey fallback applies when the theme has variables but none for secondary text.
    QTest::newRow("variables without a secondary colour")
        << QMap<QString, QString>{{"--bg-color", "#ffffff"}} << std::optional<QColor>(QColor("#ffffff"))
        << std::optional<QColor>(QColor("#666666"));
    // A value that is present but cannot be read gives no colour at all; it does not fall back to
    // the grey of the row above.
    QTest::newRow("unreadable secondary colour")
        << QMap<QString, QString>{{"--bg-color", "#ffffff"}, {"--text-secondary", "rgb(1,2,3)"}}
        << std::optional<QColor>(QColor("#ffffff")) << std::optional<QColor>();
    // An empty map gives neither colour, not even the fallback grey.
    QTest::newRow("no variables") << QMap<QString, QString>{} << std::optional<QColor>() << std::optional<QColor>();
}

void ContentRulesTests::paneColors()
{
    // The alias keeps the comma of QMap<QString, QString> out of the macro's arguments.
    QFETCH(Variables, variables);
    QFETCH(std::optional<QColor>, background);
    QFETCH(std::optional<QColor>, statusBarText);
    EditorTheme theme;
    theme.id = QStringLiteral("t");
    theme.variables = variables;
    const PaneColors colors = PaneColors::of(theme);
    QCOMPARE(colors.background, background);
    QCOMPARE(colors.statusBarText, statusBarText);
    // Without a theme manager there is no theme to ask, and the result equals default-made
    // colours.
    QCOMPARE(PaneColors::active(nullptr), PaneColors{});
}

void ContentRulesTests::statusBarItems_data()
{
    using I = StatusBarItem;
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("stats");
    QTest::addColumn<qint64>("tasks");
    QTest::addColumn<QList<StatusBarItem>>("items");
    QTest::newRow("everything") << true << true << qint64(3)
                                << QList<I>{I::blockTypePicker, I::separator, I::words, I::separator, I::characters,
                                            I::separator, I::lines, I::separator, I::taskButton};
    // The last separator belongs to the task button: with zero tasks both are left out, and the
    // row ends with the line count.
    QTest::newRow("no task items: no button, no bullet")
        << true << true << qint64(0)
        << QList<I>{I::blockTypePicker, I::separator, I::words, I::separator, I::characters, I::separator, I::lines};
    QTest::newRow("picker off: counts lead")
        << false << true << qint64(1) << QList<I>{I::words, I::separator, I::characters, I::separator, I::lines, I::separator, I::taskButton};
    // The picker brings its own separator, which stays even though nothing follows it. The five
    // tasks have no effect, since the test passes no counts when statistics are off.
    QTest::newRow("no statistics: picker only") << true << false << qint64(5) << QList<I>{I::blockTypePicker, I::separator};
    QTest::newRow("nothing") << false << false << qint64(0) << QList<I>{};
}

void ContentRulesTests::statusBarItems()
{
    QFETCH(bool, picker);
    QFETCH(bool, stats);
    QFETCH(qint64, tasks);
    QFETCH(QList<StatusBarItem>, items);
    std::optional<StatusBarCounts> counts;
    if (stats)
        counts = StatusBarCounts{1, 2, 3, tasks, 0};
    QCOMPARE(StatusBarContent::items(picker, counts), items);
}

void ContentRulesTests::statusBarTexts()
{
    // The fields are words, characters, lines, task items and completed ones, so the button's 3/4
    // is the fifth field over the fourth.
    const StatusBarCounts counts{1, 12345, 7, 4, 3};
    // A count of one reads like any other; numbers are plain decimals.
    QCOMPARE(StatusBarContent::text(StatusBarItem::words, counts), u"1 words");
    QCOMPARE(StatusBarContent::text(StatusBarItem::characters, counts), u"12345 characters");
    QCOMPARE(StatusBarContent::text(StatusBarItem::lines, counts), u"7 lines");
    QCOMPARE(StatusBarContent::text(StatusBarItem::separator, counts), QStringLiteral("\u2022"));
    QCOMPARE(StatusBarContent::text(StatusBarItem::taskButton, counts), u"3/4");
    // With true the button offers to show completed tasks, with false to hide them; symbol and
    // tooltip have to switch together.
    QCOMPARE(StatusBarContent::taskSymbol(true), u"checkmark.circle");
    QCOMPARE(StatusBarContent::taskTooltip(true), u"Show completed tasks");
    QCOMPARE(StatusBarContent::taskSymbol(false), u"checkmark.circle.fill");
    QCOMPARE(StatusBarContent::taskTooltip(false), u"Hide completed tasks");
}

void ContentRulesTests::blockLabel_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("label");
    QTest::newRow("paragraph") << "paragraph" << 0 << "Paragraph";
    QTest::newRow("paragraph of any level") << "paragraph" << 4 << "Paragraph";
    QTest::newRow("level-2 heading") << "heading" << 2 << "Heading 2";
    QTest::newRow("level-6 heading") << "heading" << 6 << "Heading 6";
    // Level 9 has no heading label, so the block reads as a paragraph, just as an unknown type
    // does.
    QTest::newRow("heading without a level of its own") << "heading" << 9 << "Paragraph";
    QTest::newRow("bullet list") << "bullet_list" << 0 << "Bullet List";
    QTest::newRow("task list") << "task_list" << 0 << "Task List";
    QTest::newRow("code block") << "code_block" << 0 << "Code Block";
    QTest::newRow("unknown type") << "table" << 0 << "Paragraph";
}

void ContentRulesTests::blockLabel()
{
    QFETCH(QString, type);
    QFETCH(int, level);
    QFETCH(QString, label);
    QCOMPARE(StatusBarContent::blockLabel(type, level), label);
}
