/*
 * Checks the shells that lay an application's accessories over a pane, one at the top center and
 * one covering the content. A test installs a builder with setTabAccessories; the view calls it
 * with a tab and a placement, and the shells show the views made from the returned list. The tests
 * then read the shells' geometry, visibility and child views while tabs are opened or selected.
 * Sizes are fixed, so the expected rectangles can be worked out exactly.
 */
#include "PanorelViewsTests.h"

#include "ViewFixture.h"

#include "PanorelViews/Internal/Views/TabAccessoryShell.h"

#include <QLabel>

using namespace Panorel;
using namespace PanorelTesting;

namespace {

// A label of a fixed size standing for an application's accessory; counts how often it is made.
TabAccessory label(const QString &id, QSize size, int *made = nullptr)
{
    // The id and size are captured by value because the function runs later, when the view is
    // built. The counter is captured as a pointer, so it has to outlive the area that holds the
    // builder.
    return TabAccessory{id, [id, size, made] {
                            if (made)
                                ++*made;
                            auto *view = new QLabel(id);
                            view->setObjectName(id);
                            view->setFixedSize(size);
                            return view;
                        }};
}

// Looks only at the first pane and returns null when that pane has no shell for the placement.
// Callers use the result unchecked, so they have to install a builder first.
TabAccessoryShell *shellOf(const ViewArea &area, TabAccessoryPlacement placement)
{
    for (TabAccessoryShell *shell : area.host(area.firstPane())->accessoryShells()) {
        if (shell->placement() == placement)
            return shell;
    }
    return nullptr;
}

// Works because label() uses the id as the object name; the order of the list is kept, so a
// comparison also checks the stacking order.
QStringList namesOf(const QList<QWidget *> &views)
{
    QStringList names;
    for (const QWidget *view : views)
        names << view->objectName();
    return names;
}

} // namespace

void TabAccessoryTests::shellsOnlyWithABuilder()
{
    ViewArea area;
    area.open("A");
    QVERIFY(area.host(area.firstPane())->accessoryShells().isEmpty());
    area.view->setTabAccessories([](const Tab &, TabAccessoryPlacement) { return QList<TabAccessory>(); });
    const QList<TabAccessoryShell *> shells = area.host(area.firstPane())->accessoryShells();
    // Both shells exist as soon as a builder is set, even though it returns an empty list for each
    // placement.
    QCOMPARE(shells.size(), 2);
    QCOMPARE(shells.first()->placement(), TabAccessoryPlacement::TopCenter);
    // Nothing to show: the cover is hidden and the top shell has no size.
    QVERIFY(shells.at(1)->isHidden());
    QVERIFY(shells.first()->isHidden() || shells.first()->size().isEmpty());
}

void TabAccessoryTests::placementsLayOutTheirAccessories()
{
    ViewArea area;
    const TabID a = area.open("A");
    const TabID b = area.open("B");
    int made = 0;
    // Only B has accessories. B was opened last and is selected, so the shells are filled at once,
    // and selecting A later empties them.
    area.view->setTabAccessories([&made, b](const Tab &tab, TabAccessoryPlacement placement) {
        if (tab.id != b)
            return QList<TabAccessory>();
        if (placement == TabAccessoryPlacement::Cover)
            return QList<TabAccessory>{label("cover", {50, 50}, &made), label("second", {50, 50}, &made)};
        return QList<TabAccessory>{label("top", {200, 30}, &made), label("below", {100, 20}, &made)};
    });
    TabAccessoryShell *top = shellOf(area, TabAccessoryPlacement::TopCenter);
    TabAccessoryShell *cover = shellOf(area, TabAccessoryPlacement::Cover);

    // Two tabs show the strip: both shells start 38 points down.
    QCOMPARE(namesOf(top->accessoryViews()), (QStringList{"top", "below"}));
    // The widest label sets the width: (800 - 200) / 2 = 300 from the left. The height is 30 + 8 +
    // 20 = 58.
    QCOMPARE(top->geometry(), QRect(300, 38, 200, 58)); // centred, stacked 8 apart
    // Relative to the shell, not the pane: (200 - 100) / 2 = 50 across and 30 + 8 = 38 down. That
    // this equals the strip's height is a coincidence.
    QCOMPARE(top->accessoryViews().at(1)->geometry(), QRect(50, 38, 100, 20));
    QCOMPARE(namesOf(cover->accessoryViews()), QStringList{"cover"}); // only the first
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry(), QRect(0, 38, 800, 562));

    // The same ids keep their views when the pane is asked again.
    const int madeBefore = made;
    area.view->refreshTabAccessories();
    QCOMPARE(made, madeBefore);

    // A tab without accessories hides the cover and empties the top shell.
    area.controller.selectTab(a);
    QVERIFY(cover->isHidden());
    QVERIFY(top->accessoryViews().isEmpty());
}

void TabAccessoryTests::shellsFollowTheTabStrip()
{
    PanorelConfiguration autoHide = ViewArea::quietConfiguration();
    autoHide.appearance.autoHideTabBar = true;
    ViewArea area(autoHide);
    area.open("A");
    // The builder ignores the tab, so both A and B have accessories and opening B changes only the
    // position of the shells. The cover pointer is read again after that, which relies on the
    // shell being kept.
    area.view->setTabAccessories([](const Tab &, TabAccessoryPlacement placement) {
        return QList<TabAccessory>{label(placement == TabAccessoryPlacement::Cover ? "cover" : "top", {40, 20})};
    });
    TabAccessoryShell *cover = shellOf(area, TabAccessoryPlacement::Cover);
    QCOMPARE(cover->y(), 0); // one pane, one tab: no strip
    QCOMPARE(shellOf(area, TabAccessoryPlacement::TopCenter)->y(), 0);
    area.open("B");
    QCOMPARE(cover->y(), 38);
    QCOMPARE(shellOf(area, TabAccessoryPlacement::TopCenter)->y(), 38);
}

void TabAccessoryTests::coverTakesClicksAndPaintsTheBackdrop()
{
    PanorelConfiguration tinted = ViewArea::quietConfiguration();
    tinted.appearance.chromeColors.backgroundHex = QStringLiteral("#203040");
    ViewArea area(tinted);
    const TabID a = area.open("A");
    area.open("B", QString());
    // A is selected again so that its probe is the content lying under the cover.
    area.controller.selectTab(a);
    area.view->setTabAccessories([](const Tab &, TabAccessoryPlacement placement) {
        if (placement == TabAccessoryPlacement::TopCenter)
            return QList<TabAccessory>();
        // A bare QWidget does nothing with a press itself, so it is the shell that has to keep the
        // click from the content.
        return QList<TabAccessory>{TabAccessory{"empty", [] { return new QWidget; }}};
    });
    TabAccessoryShell *cover = shellOf(area, TabAccessoryPlacement::Cover);
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->backdrop(), std::optional<QColor>(QColor(0x20, 0x30, 0x40)));
    auto *probe = static_cast<ContentProbe *>(area.content(a));
    QWidget *top = area.view->window();
    // Asks the window which widget is topmost at the probe's point (100, 100), going through
    // global coordinates because the two have different origins. Clicking the probe directly would
    // bypass the cover and prove nothing.
    QWidget *hit = top->childAt(top->mapFromGlobal(probe->mapToGlobal(QPoint(100, 100))));
    QVERIFY(hit == cover || cover->isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(probe->presses, 0); // the content under the cover never sees it

    // Translucent chrome: no backdrop.
    PanorelConfiguration translucent = tinted;
    // Copied from the tinted configuration, so the background color is still set and the missing
    // backdrop can only come from the translucency. The change reaches the existing shell without
    // setting the builder again.
    translucent.appearance.chromeColors.translucent = true;
    area.controller.setConfiguration(translucent);
    QVERIFY(!cover->backdrop());
}
