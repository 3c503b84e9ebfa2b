#pragma once

#include <QPalette>

#include <functional>

class QWidget;

namespace Platform {

// Keeps what a widget works out from its palette (a secondary text colour, a symbol
// drawn in the text colour) in step with that palette: the work runs now and again
// after every change of the palette the widget shows with (a theme switched, the
// desktop's look changed), for as long as the widget lives. Worked out once, such a
// colour would keep the look the widget was made in.
namespace PaletteFollower {

// Runs `derive` now and after every palette change of `widget`.
void follow(QWidget *widget, std::function<void()> derive);

// Gives `role` of the widget's palette the colour `derive` makes of the palette the
// widget inherits, now and after every change of it.
void followRole(QWidget *widget, QPalette::ColorRole role, std::function<QColor(const QPalette &)> derive);

} // namespace PaletteFollower

} // namespace Platform
