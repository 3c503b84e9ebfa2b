/*
 * Turns hexadecimal text into colours and derives variants from them. Parsing checks the form
 * before converting, and resolve puts a cache in front of it. The lightness test and the darken
 * and lighten shifts work on RGB components between 0 and 1.
 */
#include "Panorel/Internal/Styling/PanorelHexColor.h"

#include <QHash>

#include <algorithm>

namespace Panorel::HexColor {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QColor adjusted(const QColor &color, qreal delta)
{
    const QColor rgb = color.toRgb();
    // Clamping keeps each component in range: 0.95 shifted by 0.1 becomes 1, not 1.05.
    const auto shift = [delta](qreal component) { return std::clamp(component + delta, qreal(0), qreal(1)); };
    return QColor::fromRgbF(float(shift(rgb.redF())), float(shift(rgb.greenF())), float(shift(rgb.blueF())),
                            rgb.alphaF());
}

} // namespace

std::optional<QColor> parse(const QString &hex)
{
    QString text = hex.trimmed();
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Number conversion alone would also accept a sign, as in "+12345", so each character is
    // checked first.
    if (!std::all_of(text.cbegin(), text.cend(), isHexDigit))
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Shifts count from the lowest byte. "#3366CC80" gives red 0x33 = 51, or 0.2, at shift 24 and
    // alpha 0x80, about 0.502, at shift 0. Six digits have no alpha byte, so red sits at shift 16.
    const auto byte = [value](int shift) { return float((value >> shift) & 0xFF) / 255.0f; };
    if (text.size() == 8)
        return QColor::fromRgbF(byte(24), byte(16), byte(8), byte(0));
    return QColor::fromRgbF(byte(16), byte(8), byte(0), 1.0f);
}

std::optional<QColor> resolve(const QString &hex)
{
    // GUI thread only, like every caller of the colour rules.
    static QHash<QString, QColor> cache;
    const auto it = cache.constFind(hex);
    if (it != cache.constEnd())
        return *it;
    const auto color = parse(hex);
    if (color)
        cache.insert(hex, *color);
    return color;
}

bool isLight(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Green weighs most: pure green scores 0.587 and is light, pure red scores 0.299 and is dark.
    return 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF() > 0.5;
}

QColor darken(const QColor &color, qreal amount)
{
    return adjusted(color, -amount);
}

QColor lighten(const QColor &color, qreal amount)
{
    return adjusted(color, amount);
}

QColor withAlpha(const QColor &color, qreal alpha)
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

} // namespace Panorel::HexColor
