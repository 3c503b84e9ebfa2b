/*
 * Checks the decisions behind the tab strip without showing a widget: where a dragged tab lands,
 * which drops are accepted, what a tab displays, when shortcut hints appear, what the add menu
 * offers and how a tab travels as drag data. Most rules are fed from data tables, with tabs
 * written as strings of letters and widths as plain lists that the helpers turn into tab items and
 * a width map keyed by id. The drag, globe and add menu tests instead walk one object through a
 * sequence of states, so the order of their steps matters. Time and key events are passed in as
 * values, which keeps the results independent of real input and clocks.
 */
#include "PanorelTests.h"

#include "Recorders.h"

#include "Panorel/Internal/Models/TabTransferData.h"
#include "Panorel/Internal/Views/TabBarAddMenu.h"
#include "Panorel/Internal/Views/TabGlobeFallback.h"
#include "Panorel/Internal/Views/TabItemStyling.h"
#include "Panorel/Internal/Views/TabReorder.h"
#include "Panorel/Internal/Views/TabShortcutHints.h"
#include "Panorel/Internal/Views/TabStripDrop.h"

#include <QMimeData>
#include <QTest>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// Tabs named by letters; an upper-case letter is a pinned tab.
QList<TabItem> strip(const QString &letters)
{
    QList<TabItem> tabs;
    for (const QChar letter : letters)
        tabs.append(makeItem(letter, letter.isUpper()));
    return tabs;
}

// Pairs widths with tabs by position, so the width list must not be longer than the tab list. A
// width of 0 is left out of the map, which is how a row says that a tab has not been measured.
QHash<QUuid, qreal> widthsOf(const QList<TabItem> &tabs, const QList<qreal> &widths)
{
    QHash<QUuid, qreal> result;
    for (int i = 0; i < widths.size(); ++i) {
        if (widths.at(i) > 0)
            result.insert(tabs.at(i).id, widths.at(i));
    }
    return result;
}

// Joins the titles in strip order, so that a whole arrangement can be compared as one string such
// as "bca".
QString order(const QList<TabItem> &tabs)
{
    QString letters;
    for (const TabItem &tab : tabs)
        letters += tab.title;
    return letters;
}

} // namespace

void TabStripDecisionTests::reorderDestination_data()
{
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<QList<qreal>>("widths"); // 0: not measured (48)
    QTest::addColumn<int>("from");
    QTest::addColumn<qreal>("travel");
    QTest::addColumn<int>("expected");

    // Widths of a, b and c. Dragging a to the right must pass more than half of each tab in its
    // way: over 50 for b, then over 100 + 40 = 140 for c. Exactly half does not count, hence the
    // pairs 50 and 51, 140 and 141.
    const QList<qreal> neighbours{120, 100, 80};
    QTest::newRow("still") << "abc" << neighbours << 0 << 0.0 << 0;
    QTest::newRow("half of 100 is not enough") << "abc" << neighbours << 0 << 50.0 << 0;
    QTest::newRow("past half of 100") << "abc" << neighbours << 0 << 51.0 << 1;
    QTest::newRow("100 + half of 80 is not enough") << "abc" << neighbours << 0 << 140.0 << 1;
    QTest::newRow("past 100 + half of 80") << "abc" << neighbours << 0 << 141.0 << 2;
    QTest::newRow("beyond the end") << "abc" << neighbours << 0 << 900.0 << 2;
    // Here c moves left over b, which is 100 wide, so 51 is enough for one place. Passing a as
    // well would take more than 100 + 60 = 160.
    QTest::newRow("leftwards") << "abc" << neighbours << 2 << -51.0 << 1;
    QTest::newRow("leftwards to the start") << "abc" << neighbours << 2 << -900.0 << 0;
    // An unmeasured tab counts as 48 wide, so the threshold is 24: a travel of 25 passes it and 24
    // does not.
    QTest::newRow("unmeasured count 48") << "abc" << QList<qreal>{0, 0, 0} << 0 << 25.0 << 1;
    QTest::newRow("unmeasured, not past half") << "abc" << QList<qreal>{0, 0, 0} << 0 << 24.0 << 0;
    // The two pinned tabs hold places 0 and 1. However far d is dragged left, it stops at 2, and
    // in the next row A stops at 1, so a drag never mixes the two groups.
    QTest::newRow("unpinned stops after the pinned") << "ABcd" << QList<qreal>{50, 50, 50, 50} << 3 << -500.0 << 2;
    QTest::newRow("pinned stops before the unpinned") << "ABcd" << QList<qreal>{50, 50, 50, 50} << 0 << 500.0 << 1;
}

void TabStripDecisionTests::reorderDestination()
{
    QFETCH(QString, tabs);
    QFETCH(QList<qreal>, widths);
    QFETCH(int, from);
    QFETCH(qreal, travel);
    QFETCH(int, expected);
    const QList<TabItem> items = strip(tabs);
    QCOMPARE(TabReorder::destination(items, from, travel, widthsOf(items, widths)), expected);
}

void TabStripDecisionTests::reorderOffsets_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QList<qreal>>("offsets"); // of the five tabs; the dragged one follows the pointer (7)

    QTest::newRow("in place") << 2 << 2 << QList<qreal>{0, 0, 7, 0, 0};
    // The tab from place 1 is headed for 3, so tabs 2 and 3 each shift left by the dragged tab's
    // width of 60 to close the gap. Tabs 0 and 4 lie outside the range and stay.
    QTest::newRow("rightwards") << 1 << 3 << QList<qreal>{0, 7, -60, -60, 0};
    QTest::newRow("leftwards") << 3 << 1 << QList<qreal>{0, 60, 60, 7, 0};
}

void TabStripDecisionTests::reorderOffsets()
{
    QFETCH(int, source);
    QFETCH(int, destination);
    QFETCH(QList<qreal>, offsets);
    const QList<TabItem> tabs = strip("abcde");
    // The last two values are the pointer travel, used for the dragged tab itself, and the
    // distance by which the tabs it passes give way.
    const TabReorderState state{tabs.at(source).id, source, destination, 7, 60};
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(TabReorder::offset(state, tabs.at(i).id, i), offsets.at(i));
    // With no drag in progress a tab has no offset.
    QCOMPARE(TabReorder::offset(std::nullopt, tabs.at(source).id, source), 0.0);
}

void TabStripDecisionTests::reorderCommitAndHandOver()
{
    // The first of three tabs dragged to the last place ends last.
    PaneState pane(PaneID(), strip("abc"));
    // The width map is empty, so both neighbours count as 48, and a travel of 500 passes them to
    // the last place.
    const int destination = TabReorder::destination(pane.tabs(), 0, 500, {});
    QCOMPARE(destination, 2);
    // A destination is the final index, while moveTab takes a slot counted with the tab still in
    // its old place. Moving right therefore needs one more: final index 2 of three tabs is slot 3,
    // after the last tab. Passing the destination itself to moveTab would leave the tab one place
    // short.
    QCOMPARE(TabReorder::insertionPosition(0, destination), 3);
    pane.moveTab(0, TabReorder::insertionPosition(0, destination));
    QCOMPARE(order(pane.tabs()), QStringLiteral("bca"));
    // Moving back to the left needs no such correction, because the removed tab lies behind the
    // slot.
    pane.moveTab(2, TabReorder::insertionPosition(2, 0));
    QCOMPARE(order(pane.tabs()), QStringLiteral("abc"));

    // The strip tolerates 15 points of overshoot and ends the reorder at 16. Vertically this holds
    // in both directions; horizontally it is measured from 0 on the left and from the bar width on
    // the right, so with a width of 400 the pointer may reach 415.
    QVERIFY(!TabReorder::leavesStrip(15, 100, 400));
    QVERIFY(TabReorder::leavesStrip(16, 100, 400));
    QVERIFY(TabReorder::leavesStrip(-16, std::nullopt, 400));
    QVERIFY(!TabReorder::leavesStrip(0, -15, 400));
    QVERIFY(TabReorder::leavesStrip(0, -16, 400));
    QVERIFY(!TabReorder::leavesStrip(0, 415, 400));
    QVERIFY(TabReorder::leavesStrip(0, 416, 400));
    QVERIFY(!TabReorder::leavesStrip(0, std::nullopt, 400)); // no bar yet: only the vertical test
}

void TabStripDecisionTests::indexForLocation_data()
{
    QTest::addColumn<QList<qreal>>("widths");
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("scrollOffset");
    QTest::addColumn<int>("expected");

    // The result is an insertion index from 0 to the number of tabs, so two tabs have three
    // possible answers. The rows at 51 and 53 enclose the first switching point, which lies
    // slightly beyond half of the first tab's 100.
    const QList<qreal> two{100, 100};
    QTest::newRow("before the first midpoint") << two << 51.0 << 0.0 << 0;
    QTest::newRow("past the first midpoint") << two << 53.0 << 0.0 << 1;
    QTest::newRow("past the last midpoint") << two << 153.0 << 0.0 << 2;
    QTest::newRow("far beyond") << two << 900.0 << 0.0 << 2;
    // The scroll offset is added to the pointer position: 53 + 100 = 153, the same content
    // position as in the row past the last midpoint, so the answer is again 2.
    QTest::newRow("scrolled") << two << 53.0 << 100.0 << 2;
    QTest::newRow("unmeasured count 48") << QList<qreal>{0, 0} << 27.0 << 0.0 << 1;
    QTest::newRow("no tabs") << QList<qreal>{} << 10.0 << 0.0 << 0;
}

void TabStripDecisionTests::indexForLocation()
{
    QFETCH(QList<qreal>, widths);
    QFETCH(qreal, x);
    QFETCH(qreal, scrollOffset);
    QFETCH(int, expected);
    // All tabs share the title x; the widths are found by tab id, so the titles play no part.
    const QList<TabItem> tabs = strip(QString(widths.size(), QLatin1Char('x')));
    QCOMPARE(TabStripDrop::indexForLocation(x, scrollOffset, tabs, widthsOf(tabs, widths)), expected);
}

// Follows one tab drag through the model: before it begins, while it runs, after the pane has lost
// the tab, with the area not interactive, and after it ends. The steps build on each other because
// the model keeps the drag between calls.
void TabStripDecisionTests::liftedTabAndDropAcceptance()
{
    const QList<TabItem> tabs = strip("abc");
    SplitViewController model;
    const auto source = model.focusedPane();
    source->setTabs(tabs);
    PaneState other(PaneID(), strip("xy"));

    QVERIFY(!TabStripDrop::liftedTabIndex(model, *source));
    QVERIFY(!TabStripDrop::accepts(model, false, true)); // a tab from no drag of this area
    // The first flag is enough by itself, while the second counts when the model has a tab drag of
    // its own, which is why the same call succeeds after beginTabDrag.
    QVERIFY(TabStripDrop::accepts(model, true, false));
    QVERIFY(!TabStripDrop::accepts(model, false, false));
    QVERIFY(!TabStripDrop::draggedTab(model));

    // The drag is recorded as the tab together with its source pane. The lifted index is then
    // looked up in the pane that is passed in, so another pane gets no index.
    model.beginTabDrag(tabs.at(1), source->id());
    QCOMPARE(TabStripDrop::liftedTabIndex(model, *source), std::optional<int>(1));
    QVERIFY(TabStripDrop::isTabLifted(model, source->id(), tabs.at(1).id));
    QVERIFY(!TabStripDrop::isTabLifted(model, source->id(), tabs.at(0).id));
    QVERIFY(!TabStripDrop::liftedTabIndex(model, other)); // not the source pane
    QVERIFY(TabStripDrop::accepts(model, false, true));
    QCOMPARE(TabStripDrop::draggedTab(model)->first.id, tabs.at(1).id);
    QCOMPARE(TabStripDrop::draggedTab(model)->second, source->id());

    // The source pane no longer holds the tab: nothing to hide.
    source->setTabs({tabs.at(0), tabs.at(2)});
    QVERIFY(!TabStripDrop::liftedTabIndex(model, *source));

    // Both flags are set and the drag is still running, so the refusal can come from interactivity
    // alone. It is switched back on before the drag ends, so that the next refusal comes from the
    // ended drag.
    model.setIsInteractive(false);
    QVERIFY(!TabStripDrop::accepts(model, true, true));
    model.setIsInteractive(true);
    model.endTabDrag();
    QVERIFY(!TabStripDrop::accepts(model, false, true));

    // Returns the first index whose id is not among the known ones: with nothing known that is 0,
    // with a and c known it is 1 for b, and with all three known there is none.
    QCOMPARE(TabStripDrop::firstNewTab(tabs, {}), std::optional<int>(0));
    QCOMPARE(TabStripDrop::firstNewTab(tabs, {tabs.at(0).id, tabs.at(2).id}), std::optional<int>(1));
    QVERIFY(!TabStripDrop::firstNewTab(tabs, {tabs.at(0).id, tabs.at(1).id, tabs.at(2).id}));
}

void TabStripDecisionTests::displayTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("expected");

    // The same file address serves rows with different titles, which shows that the extension is
    // taken from the title: "Notes.txt" keeps its ending although the address ends in MD.
    const QUrl file = QUrl::fromLocalFile("/notes/Notes.MD");
    QTest::newRow("hidden extension, any case") << "Notes.MD" << file << false << "Notes";
    QTest::newRow("last extension only") << "archive.tar.md" << file << false << "archive.tar";
    QTest::newRow("other extension") << "Notes.txt" << file << false << "Notes.txt";
    QTest::newRow("custom title") << "Notes.MD" << file << true << "Notes.MD";
    QTest::newRow("not a file") << "Notes.md" << QUrl("tessaryn://empty") << false << "Notes.md";
    QTest::newRow("no address") << "Notes.md" << QUrl() << false << "Notes.md";
    // Removing the extension here would leave an empty title, so the text is kept whole.
    QTest::newRow("only a leading dot") << ".md" << file << false << ".md";
    QTest::newRow("trailing dot") << "Notes." << file << false << "Notes.";
}

void TabStripDecisionTests::displayTitle()
{
    QFETCH(QString, title);
    QFETCH(QUrl, url);
    QFETCH(bool, custom);
    QFETCH(QString, expected);
    TabItem tab = makeItem(title);
    // An empty address is not assigned, so this row runs with the url that makeItem leaves on the
    // tab.
    if (!url.isEmpty())
        tab.url = url;
    tab.hasCustomTitle = custom;
    QCOMPARE(TabItemStyling::displayTitle(tab, {QStringLiteral("md"), QStringLiteral("markdown")}), expected);
}

void TabStripDecisionTests::itemParts_data()
{
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<bool>("showTabIcon");
    QTest::addColumn<bool>("hovered");
    // The spoken states are joined with commas in a fixed order: loading comes first, then pinned
    // or unread, then modified, then zoomed. Without any of them the value is empty.
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("indicator");

    using L = TabItemStyling::LeadingSlot;
    using I = TabItemStyling::Indicator;
    QTest::newRow("plain") << false << false << false << false << false << true << false << ""
                           << int(L::Icon) << int(I::None);
    QTest::newRow("hovered shows close") << false << false << false << false << false << true << true << ""
                                         << int(L::CloseButton) << int(I::None);
    QTest::newRow("hovered without icons") << false << false << false << false << false << false << true << ""
                                           << int(L::CloseButton) << int(I::None);
    // A loading tab keeps its icon slot even when icons are switched off, because the spinner is
    // drawn as icon content.
    QTest::newRow("loading without icons") << false << true << false << false << false << false << false
                                           << "Loading" << int(L::Icon) << int(I::None);
    QTest::newRow("no icons") << false << false << false << false << false << false << false << ""
                              << int(L::Empty) << int(I::None);
    // A pinned tab keeps its icon under the pointer instead of offering a close button. Its pin
    // also takes the place of the dots, although the tab is modified; that state remains in the
    // spoken value.
    QTest::newRow("pinned, hovered, modified") << true << false << true << false << false << true << true
                                               << "Pinned, Modified" << int(L::Icon) << int(I::Pin);
    QTest::newRow("loading and pinned") << true << true << false << false << false << true << false
                                        << "Loading, Pinned" << int(L::Icon) << int(I::Pin);
    QTest::newRow("everything") << false << true << true << true << true << true << false
                                << "Loading, Unread, Modified, Zoomed" << int(L::Icon) << int(I::Dots);
}

void TabStripDecisionTests::itemParts()
{
    QFETCH(bool, pinned);
    QFETCH(bool, loading);
    QFETCH(bool, dirty);
    QFETCH(bool, unread);
    QFETCH(bool, zoomed);
    QFETCH(bool, showTabIcon);
    QFETCH(bool, hovered);
    QFETCH(QString, value);
    QFETCH(int, leading);
    QFETCH(int, indicator);
    TabItem tab = makeItem("T", pinned);
    tab.isLoading = loading;
    tab.isDirty = dirty;
    tab.showsNotificationBadge = unread;
    QCOMPARE(TabItemStyling::accessibilityValue(tab, zoomed), value);
    QCOMPARE(int(TabItemStyling::leadingSlot(tab, showTabIcon, hovered, false)), leading);
    QCOMPARE(int(TabItemStyling::indicator(tab)), indicator);
}

// The icon part changes one tab step by step, and each new condition outranks the ones before it:
// no icon name gives nothing, then symbol or placeholder, then favicon, then spinner.
void TabStripDecisionTests::iconAndBadgeRules()
{
    using C = TabItemStyling::IconContent;
    TabItem tab = makeItem("T");
    QCOMPARE(TabItemStyling::iconContent(tab, false, true), C::None);
    tab.icon = QStringLiteral("globe");
    QCOMPARE(TabItemStyling::iconContent(tab, false, true), C::Symbol);
    QCOMPARE(TabItemStyling::iconContent(tab, false, false), C::GlobePlaceholder);
    QCOMPARE(TabItemStyling::iconContent(tab, true, false), C::Favicon);
    // Loading wins although a favicon is available, as the same arguments gave the favicon one
    // step earlier.
    tab.isLoading = true;
    QCOMPARE(TabItemStyling::iconContent(tab, true, false), C::Spinner);
    QCOMPARE(TabItemStyling::symbolPointSize(QStringLiteral("globe")), 10.5);
    QCOMPARE(TabItemStyling::symbolPointSize(QStringLiteral("star")), 13.0);

    using V = TabShortcutHintVisibility;
    QVERIFY(!TabItemStyling::showsShortcutHint(std::nullopt, true, V::Always)); // no digit: never
    QVERIFY(TabItemStyling::showsShortcutHint(3, false, V::Always));
    QVERIFY(TabItemStyling::showsShortcutHint(3, true, V::OnModifierHold));
    QVERIFY(!TabItemStyling::showsShortcutHint(3, false, V::OnModifierHold));
    // The slot is never narrower than 16, so a hint of 10 fits without widening it. A hint of 30
    // gets 2 points more than its own width.
    QCOMPARE(TabItemStyling::trailingSlotWidth(std::nullopt), 16.0);
    QCOMPARE(TabItemStyling::trailingSlotWidth(10), 16.0);
    QCOMPARE(TabItemStyling::trailingSlotWidth(30), 32.0);

    // Selected: the pane's background, or the control background at 70 % with translucent chrome.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(200, 200, 200));
    PanorelConfiguration::Appearance appearance;
    QCOMPARE(TabItemStyling::backgroundFill(appearance, true, false, palette), QColor(200, 200, 200));
    QCOMPARE(TabItemStyling::backgroundFill(appearance, false, false, palette).alpha(), 0);
    QVERIFY(TabItemStyling::backgroundFill(appearance, false, true, palette).alpha() > 0);
    appearance.chromeColors.translucent = true;
    // 70 % of 255 is 178.5, which rounds to 179.
    QCOMPARE(TabItemStyling::backgroundFill(appearance, true, false, palette).alpha(), 179);
}

// The fallback remembers what it saw in earlier updates, so the calls must be made in time order.
// The second argument is the current time in milliseconds, which lets the test pass the waiting
// period without sleeping.
void TabStripDecisionTests::globeFallback()
{
    TabItem tab = makeItem("page");
    tab.icon = QStringLiteral("globe");
    TabGlobeFallback fallback;
    QVERIFY(fallback.update(tab, 0)); // never loaded: at once
    tab.isLoading = true;
    QVERIFY(fallback.update(tab, 1000));
    tab.isLoading = false;
    QVERIFY(!fallback.update(tab, 2000)); // just stopped: wait for a favicon
    // The load was seen to stop at 2000, so 3499 is one millisecond before the 1500 are over and
    // 3500 is the first moment that passes.
    QVERIFY(!fallback.update(tab, 3499));
    QVERIFY(fallback.update(tab, 3500)); // 1.5 s after the stop
    tab.isLoading = true;
    // The result is not needed; the call lets the fallback see the tab loading again, so that the
    // next update counts as a fresh stop.
    fallback.update(tab, 4000);
    tab.isLoading = false;
    tab.iconImageData = QByteArray("not an image");
    QVERIFY(fallback.update(tab, 4100)); // bytes count as a favicon, even undecodable ones
    tab.iconImageData.reset();
    tab.icon = QStringLiteral("star");
    // Just 100 ms after the stop seen at 4100 the wait would still be running, but it applies to
    // the globe icon alone, and the tab now has a star.
    QVERIFY(fallback.update(tab, 4200));
}

void TabStripDecisionTests::shortcutDigits_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("digits"); // 0: none

    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("three") << 3 << QList<int>{1, 2, 3};
    QTest::newRow("nine") << 9 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The first eight tabs take 1 to 8 and the last tab always takes 9. With twelve tabs, indices
    // 8 to 10 therefore have no digit, and with nine the ninth tab is also the last.
    QTest::newRow("twelve") << 12 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 9};
}

void TabStripDecisionTests::shortcutDigits()
{
    QFETCH(int, count);
    QFETCH(QList<int>, digits);
    for (int i = 0; i < count; ++i)
        QCOMPARE(TabControlShortcutHintPolicy::shortcutDigit(i, count).value_or(0), digits.at(i));
    // Indices on either side of the valid range give no digit. With a count of 0 this also covers
    // index 0.
    QVERIFY(!TabControlShortcutHintPolicy::shortcutDigit(-1, count));
    QVERIFY(!TabControlShortcutHintPolicy::shortcutDigit(count, count));
}

// A key event may report the modifiers as they were before the key itself took effect. Each row
// gives the reported set, the key and its direction, and the rule must work out what is held
// afterwards.
void TabStripDecisionTests::hintModifiers_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("qualifies");

    QTest::newRow("ctrl pressed, not yet reported") << int(Qt::NoModifier) << int(Qt::Key_Control) << true << true;
    QTest::newRow("ctrl pressed, reported") << int(Qt::ControlModifier) << int(Qt::Key_Control) << true << true;
    // Control is still reported while it is being released, so it has to be taken out of the set;
    // otherwise the hints would stay visible.
    QTest::newRow("ctrl released") << int(Qt::ControlModifier) << int(Qt::Key_Control) << false << false;
    QTest::newRow("shift with ctrl") << int(Qt::ControlModifier) << int(Qt::Key_Shift) << true << false;
    QTest::newRow("shift released, ctrl stays") << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                << int(Qt::Key_Shift) << false << true;
    QTest::newRow("meta alone") << int(Qt::NoModifier) << int(Qt::Key_Meta) << true << false;
    QTest::newRow("alt with ctrl") << int(Qt::ControlModifier) << int(Qt::Key_Alt) << true << false;
    QTest::newRow("digit with ctrl") << int(Qt::ControlModifier) << int(Qt::Key_1) << true << true;
    QTest::newRow("keypad flag is no modifier") << int(Qt::ControlModifier | Qt::KeypadModifier)
                                                << int(Qt::Key_Control) << true << true;
}

void TabStripDecisionTests::hintModifiers()
{
    QFETCH(int, reported);
    QFETCH(int, key);
    QFETCH(bool, pressed);
    QFETCH(bool, qualifies);
    using namespace TabShortcutHintRules;
    // Pressing a modifier key adds its flag and releasing it removes the flag, while a key such as
    // 1 changes nothing. The hint then requires Control with no Shift, Alt or Meta beside it.
    const Qt::KeyboardModifiers held = modifiersAfterKey(Qt::KeyboardModifiers(reported), key, pressed);
    QCOMPARE(isHintModifier(held), qualifies);
    QCOMPARE(TabShortcutHintRules::qualifies(TabShortcutHintVisibility::Always, held, true, true), qualifies);
    // Never with the setting hidden, in an inactive window, or for an event of another window.
    QVERIFY(!TabShortcutHintRules::qualifies(TabShortcutHintVisibility::Hidden, held, true, true));
    QVERIFY(!TabShortcutHintRules::qualifies(TabShortcutHintVisibility::OnModifierHold, held, false, true));
    QVERIFY(!TabShortcutHintRules::qualifies(TabShortcutHintVisibility::OnModifierHold, held, true, false));
    QCOMPARE(modifierSymbol(), QStringLiteral("Ctrl+"));
}

void TabStripDecisionTests::addMenuEntries()
{
    Area area;
    const PaneID pane = area.firstPane();
    area.open("A");
    // Without a builder the menu has its standard entries in a fixed order, and the steps below
    // pick them by index: 0 for a new tab, 2 and 3 for the splits.
    QList<AddMenuEntry> entries = TabBarAddMenu::entries(&area.controller, pane, std::nullopt);
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0).title, QStringLiteral("New Tab"));
    QCOMPARE(entries.at(0).systemImage, std::optional<QString>(QStringLiteral("macwindow")));
    QCOMPARE(entries.at(1).kind, AddMenuEntry::Kind::Divider);
    QCOMPARE(entries.at(2).title, QStringLiteral("Split Right"));
    QCOMPARE(entries.at(2).systemImage, std::optional<QString>(QStringLiteral("square.split.2x1")));
    QCOMPARE(entries.at(3).title, QStringLiteral("Split Down"));
    QCOMPARE(TabBarAddMenu::keyEquivalent(entries.at(2).shortcut), QKeySequence(QStringLiteral("Ctrl+Alt+Shift+T")));

    // Opening the tab above may have been logged too, so the log is emptied before the first
    // action is run.
    area.log.clear();
    entries.at(0).action();
    QCOMPARE(area.log.matching("didRequestNewTab"), QStringList{"didRequestNewTab(default," + shortPane(pane) + ")"});
    entries.at(2).action();
    QCOMPARE(area.log.matching("didSplitPane").size(), 1);
    QVERIFY(area.log.matching("didSplitPane").first().endsWith(",horizontal)"));
    // By now the log holds two splits, so the check looks at the last one. Splitting to the right
    // is logged as horizontal, splitting down as vertical.
    entries.at(3).action();
    QVERIFY(area.log.matching("didSplitPane").last().endsWith(",vertical)"));

    // An application's builder replaces every entry and learns the pane.
    std::optional<PaneID> asked;
    const AddButtonMenuBuilder builder{[&asked](const PaneID &id) {
        asked = id;
        return QList<AddMenuEntry>{};
    }};
    QVERIFY(TabBarAddMenu::entries(&area.controller, pane, builder).isEmpty());
    QCOMPARE(asked, std::optional<PaneID>(pane));

    // Actions of a controller that is gone do nothing.
    QList<AddMenuEntry> orphaned;
    {
        Area gone;
        // The entries are carried out of the block, while the controller is destroyed at its end.
        // Their actions must therefore notice that the controller is gone; following a plain
        // pointer to it would read freed memory.
        orphaned = TabBarAddMenu::entries(&gone.controller, gone.firstPane(), std::nullopt);
    }
    orphaned.at(0).action();
    orphaned.at(2).action();

    QCOMPARE(TabBarAddMenu::keyEquivalent(std::nullopt), QKeySequence());
    // The keypad flag is dropped, so the shortcut is the same as for the 5 in the number row.
    QCOMPARE(TabBarAddMenu::keyEquivalent(QKeySequence(Qt::KeypadModifier | Qt::ControlModifier | Qt::Key_5)),
             QKeySequence(Qt::ControlModifier | Qt::Key_5));
}

void TabStripDecisionTests::transferEncoding_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("encodes");

    // Half of a surrogate pair is a legal QString but has no valid UTF-8 form. The emoji row is
    // the counterpart: its four bytes become a complete pair and encode normally.
    const QString loneSurrogate(QChar(0xD800));
    QTest::newRow("plain") << "Notes" << "markdown" << true;
    QTest::newRow("emoji") << QString::fromUtf8("Notes \xF0\x9F\x93\x9D") << "markdown" << true;
    QTest::newRow("broken title") << (QStringLiteral("Notes ") + loneSurrogate) << "markdown" << false;
    QTest::newRow("broken kind") << "Notes" << loneSurrogate << false;
}

void TabStripDecisionTests::transferEncoding()
{
    QFETCH(QString, title);
    QFETCH(QString, kind);
    QFETCH(bool, encodes);
    TabItem tab = makeItem(title);
    tab.kind = kind;
    const QUuid source = QUuid::createUuid();
    QMimeData drag;
    // A refused tab must leave nothing behind, so the return value and the presence of the format
    // always agree. A drop target can then rely on the format alone.
    QCOMPARE(TabTransferData::writeDrag(drag, tab, source), encodes);
    QCOMPARE(drag.hasFormat(TabTransferData::transferMimeType()), encodes);
    if (!encodes)
        return;
    const auto decoded = TabTransferData::readDrop(drag);
    QVERIFY(decoded);
    QCOMPARE(decoded->tab.title, title);
    QCOMPARE(decoded->tab.kind, std::optional<QString>(kind));
}
