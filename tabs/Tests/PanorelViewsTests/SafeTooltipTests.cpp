/*
 * Checks when a SafeTooltip is registered for a view: it needs text left after trimming, a view
 * with some area, and a parent in a visible window. The tag stands for the registration, so
 * comparing tags tells a kept one from a replaced one.
 */
#include "PanorelViewsTests.h"

#include "PanorelViews/Public/SafeTooltip.h"

#include <QTest>
#include <QWidget>

using namespace Panorel;

void SafeTooltipTests::registrationFollowsTextAndBounds()
{
    QWidget window;
    window.resize(200, 100);
    auto *view = new QWidget(&window);
    view->setGeometry(10, 10, 100, 20);
    window.show();

    SafeTooltip *tooltip = SafeTooltip::safeHelp(view, QStringLiteral("  Rename \n"));
    QVERIFY(tooltip->tooltipTag());
    QCOMPARE(tooltip->registeredText(), std::optional<QString>(QStringLiteral("Rename")));
    QCOMPARE(tooltip->registeredBounds(), QRect(0, 0, 100, 20));
    QCOMPARE(tooltip->stringForToolTip(), QStringLiteral("Rename"));

    // The same words with other spacing keep the registration; other words replace it.
    const auto tag = tooltip->tooltipTag();
    // A second call for the same view returns the existing helper instead of adding another.
    QCOMPARE(SafeTooltip::safeHelp(view, QStringLiteral("Rename  ")), tooltip);
    QCOMPARE(tooltip->tooltipTag(), tag);
    tooltip->updateTooltip(QStringLiteral("Move"));
    QVERIFY(tooltip->tooltipTag() && tooltip->tooltipTag() != tag);

    // Whitespace only, or a view without room, has no tooltip.
    tooltip->updateTooltip(QStringLiteral(" \n\t"));
    QVERIFY(!tooltip->tooltipTag());
    QCOMPARE(tooltip->stringForToolTip(), QString());
    tooltip->updateTooltip(QStringLiteral("Move"));
    view->resize(0, 20);
    QVERIFY(!tooltip->tooltipTag());
    // Regaining room restores the registration without another updateTooltip call, using the new
    // size.
    view->resize(40, 20);
    QCOMPARE(tooltip->registeredBounds(), QRect(0, 0, 40, 20));
}

void SafeTooltipTests::registrationNeedsAParentAndAWindow()
{
    QWidget window;
    window.resize(200, 100);
    auto *view = new QWidget(&window);
    view->setGeometry(10, 10, 100, 20);
    window.show();
    SafeTooltip *tooltip = SafeTooltip::safeHelp(view, QStringLiteral("Close"));
    QVERIFY(tooltip->tooltipTag());

    view->setParent(nullptr);
    QVERIFY(!tooltip->tooltipTag());
    view->setParent(&window);
    // Qt hides a widget when its parent changes, so it has to be shown again before it can
    // register.
    view->show();
    QVERIFY(tooltip->tooltipTag());
    window.hide();
    QVERIFY(!tooltip->tooltipTag());
    delete view;
}
