/*
 * Prints numbers and rectangles as text and converts between top-left and bottom-left screen
 * coordinates.
 */
#include "Probewell/ScreenGeometry.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cmath>

namespace Probewell {

// 3 prints as "3.0", while 0.5, exponent forms and infinities stay as they are.
QString printedDouble(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString printedRect(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(printedDouble(rect.x()), printedDouble(rect.y()), printedDouble(rect.width()),
            printedDouble(rect.height()));
}

// Its own inverse: with height 1080, y 100 and height 50 give 930, which flips back to 100.
QRectF flippedRect(const QRectF &rect, double primaryScreenHeight)
{
    return QRectF(rect.x(), primaryScreenHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

std::optional<double> primaryScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->geometry().height();
}

} // namespace Probewell
