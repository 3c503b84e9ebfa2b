#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace Probewell {

// A double as the inspector prints it: the shortest decimal that reads back
// to the same value, always with a fractional part ("0.0", "25.0", "0.5").
QString printedDouble(double value);
// "(x, y, width, height)", each a printed double.
QString printedRect(const QRectF &rect);

// Turns a rectangle between top-left screen coordinates (y downwards, Qt's
// global coordinates) and bottom-left ones (y upwards), given the height of
// the primary screen. The formula is its own inverse.
QRectF flippedRect(const QRectF &rect, double primaryScreenHeight);

// The height of the primary screen's geometry; nothing without a screen.
std::optional<double> primaryScreenHeight();

} // namespace Probewell
