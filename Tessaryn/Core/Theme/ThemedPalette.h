#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QColor>
#include <QPalette>

namespace Tessaryn::ThemedPalette {

// The theme's light or dark look as a palette for a window drawn on `background`: the
// theme's text colour ("--text-color", else a light or dark grey to suit the theme)
// over the system palette, with fields, buttons and frames a step away from the
// background. Every window that paints a theme's background takes its palette from
// here, so a dark theme never leaves dark text on a dark window.
QPalette over(const QPalette &system, const EditorTheme &theme, const QColor &background);

} // namespace Tessaryn::ThemedPalette
