#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace Panorel::HexColor {

// Parses "#RRGGBB" or "#RRGGBBAA" (one optional "#", white space around allowed, alpha last).
std::optional<QColor> parse(const QString &hex);
// The parsed colour, cached per text exactly as given; failed parses are not cached.
std::optional<QColor> resolve(const QString &hex);
// Light when 0.299 R + 0.587 G + 0.114 B is above 0.5 (exactly 0.5 is dark).
bool isLight(const QColor &color);
// A copy moved towards black or white by the amount per component, clamped; alpha unchanged.
QColor darken(const QColor &color, qreal amount);
QColor lighten(const QColor &color, qreal amount);
// A copy whose alpha is replaced.
QColor withAlpha(const QColor &color, qreal alpha);

} // namespace Panorel::HexColor
