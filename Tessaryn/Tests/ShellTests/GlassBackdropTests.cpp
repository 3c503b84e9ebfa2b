/*
 * Checks that the backdrop mixes the tint over the glass by transparency, with values outside 0 to
 * 1 held to the nearer end.
 */
#include "ShellTests.h"

#include "Shell/GlassBackdrop.h"

#include <QTest>

using namespace Tessaryn;

void GlassBackdropTests::composition_data()
{
    QTest::addColumn<double>("transparency");
    QTest::addColumn<QColor>("expected");
    const QColor glass(200, 200, 200);
    const QColor tint(0, 0, 100);
    QTest::newRow("0: the tint alone") << 0.0 << tint;
    QTest::newRow("1: the glass alone") << 1.0 << glass;
    // Red and green: 0.6 × 0 + 0.4 × 200 = 80; blue: 0.6 × 100 + 0.4 × 200 = 140.
    QTest::newRow("0.4: the tint at 60 %") << 0.4 << QColor(80, 80, 140);
    QTest::newRow("below 0 counts as 0") << -2.0 << tint;
    QTest::newRow("above 1 counts as 1") << 3.0 << glass;
}

void GlassBackdropTests::composition()
{
    QFETCH(double, transparency);
    QFETCH(QColor, expected);
    const QColor shown = GlassBackdrop::composed(QColor(200, 200, 200), QColor(0, 0, 100), transparency);
    QCOMPARE(shown.rgb(), expected.rgb());
}
