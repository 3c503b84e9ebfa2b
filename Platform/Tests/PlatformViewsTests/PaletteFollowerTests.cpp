#include "PaletteFollowerTests.h"

#include "PlatformViews/PaletteFollower.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

namespace {

QColor faint(const QPalette &palette)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.5f);
    return colour;
}

} // namespace

// A colour worked out from the palette, and whatever is drawn in it, follow every change
// of the application's palette (a theme switched): a label's faint text and a symbol
// drawn in its colours, also for a label that joins a window after it was made.
void PaletteFollowerTests::derivedColoursFollowThePalette()
{
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QWidget window;
    auto *hint = new QLabel(QStringLiteral("Duplicate a built-in theme to get started"));
    Platform::PaletteFollower::followRole(hint, QPalette::WindowText, &faint);
    QColor drawnIn;
    Platform::PaletteFollower::follow(hint, [&] { drawnIn = hint->palette().color(QPalette::Text); });
    hint->setParent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(hint->palette().color(QPalette::WindowText), faint(before));

    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    QApplication::setPalette(dark);
    QTRY_COMPARE(hint->palette().color(QPalette::WindowText), faint(dark));
    QTRY_COMPARE(drawnIn, dark.color(QPalette::Text));

    QApplication::setPalette(before);
    QTRY_COMPARE(hint->palette().color(QPalette::WindowText), faint(before));
    QTRY_COMPARE(drawnIn, before.color(QPalette::Text));
}
