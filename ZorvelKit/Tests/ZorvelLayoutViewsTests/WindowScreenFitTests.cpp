/*
 * Checks that a shown window ends up wholly inside the available area of its screen, decorations
 * included. The table of placements and the test for tool windows rely on an EveryWindowScreenFit
 * object that exists while the windows are shown, without registering any window with it. The last
 * test instead uses the WindowScreenFit of a single window and gives it a frame before showing.
 */
#include "LayoutViewsTests.h"

#include "ZorvelLayoutViews/WindowScreenFit.h"

#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Zorvel;

namespace {

QString text(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

} // namespace

void WindowScreenFitTests::windowIsShownWhollyOnTheScreen_data()
{
    QTest::addColumn<QRect>("placed"); // where it is put, by its position and size
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("dialog");
    // A true value here, like a false keepsSize, only drops a check; it does not demand that the
    // window really changed.
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("keepsSize");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("larger than the screen") << QRect(0, 0, area.width() * 3, area.height() * 2) << QSize() << false << false
                                            << false;
    QTest::newRow("title bar above the screen") << QRect(100, -200, 400, 300) << QSize() << false << true << true;
    // A widget cannot be made smaller than its minimum size, so this row passes only if a minimum
    // of twice the area is overcome.
    QTest::newRow("minimum size larger than the screen") << QRect(40, 30, 500, 400) << area.size() * 2 << false << true
                                                         << false;
    QTest::newRow("dialog past the right edge") << QRect(area.right() - 100, 100, 300, 200) << QSize() << true << true << true;
    QTest::newRow("fits: left where it was put") << QRect(120, 90, 300, 200) << QSize() << false << false << true;
}

void WindowScreenFitTests::windowIsShownWhollyOnTheScreen()
{
    QFETCH(QRect, placed);
    QFETCH(QSize, minimum);
    QFETCH(bool, dialog);
    QFETCH(bool, moves);
    QFETCH(bool, keepsSize);
    EveryWindowScreenFit fit;
    std::unique_ptr<QWidget> window = dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>(nullptr, Qt::Window);
    // A default QSize is invalid (-1 by -1), so rows without a minimum skip this.
    if (minimum.isValid())
        window->setMinimumSize(minimum);
    window->resize(placed.size());
    window->move(placed.topLeft());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect area = window->screen()->availableGeometry();
    QTRY_VERIFY2(area.contains(window->frameGeometry()), qPrintable(text(window->frameGeometry())));
    // Without decorations the two rectangles would be equal, and the check above would say nothing
    // about the title bar.
    QVERIFY(window->frameGeometry() != window->geometry()); // decorations included
    if (!moves)
        QCOMPARE(window->pos(), placed.topLeft());
    if (keepsSize)
        QCOMPARE(window->size(), placed.size());
}

void WindowScreenFitTests::popupsAndToolWindowsPlaceThemselves()
{
    EveryWindowScreenFit fit;
    for (const Qt::WindowType type : {Qt::Tool, Qt::ToolTip}) {
        QWidget window(nullptr, type);
        window.resize(300, 200);
        window.move(-150, -100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Gives a queued adjustment the chance to run, so that an unchanged position means
        // something.
        QCoreApplication::processEvents();
        QCOMPARE(window.pos(), QPoint(-150, -100));
    }
}

void WindowScreenFitTests::frameGivenBeforeTheWindowIsShownIsApplied()
{
    QWidget window;
    window.resize(200, 150);
    WindowScreenFit *fit = WindowScreenFit::of(&window);
    QCOMPARE(WindowScreenFit::of(&window), fit);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half off the screen's bottom right: fitted, and exact, once its decorations are known.
    const QRectF wanted(area.right() - 200, area.bottom() - 150, 400, 300);
    fit->setFrame(wanted);
    QCOMPARE(fit->pendingFrame(), std::optional(wanted));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame stays pending until it has been applied, which may be after the window is exposed.
    QTRY_VERIFY(!fit->pendingFrame());
    // QRect::right() is the last pixel inside. For an area 1920 wide starting at 0 it is 1919: the
    // wanted frame starts at 1719, the fitted one at 1919 + 1 - 400 = 1520 and ends on 1919.
    QTRY_COMPARE(window.frameGeometry(), QRect(area.right() + 1 - 400, area.bottom() + 1 - 300, 400, 300));
}
