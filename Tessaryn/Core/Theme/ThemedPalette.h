#pragma once

#include "Core/Theme/EditorTheme.h"

#include <QColor>
#include <QPalette>

#include <optional>

namespace Tessaryn::ThemedPalette {

// The theme's light or dark look as a palette for a window drawn on `background`: the
// theme's text colour ("--text-color", else a light or dark grey to suit the theme)
// over the system palette, with fields, buttons and frames a step away from the
// background. Every window that paints a theme's background takes its palette from
// here, so a dark theme never leaves dark text on a dark window.
QPalette over(const QPalette &system, const EditorTheme &theme, const QColor &background);

// The appearance a theme asks of the windows that paint none of its colours (dialogs,
// alerts, menus, tooltips, the settings window): dark for a dark theme, light for a
// light one, none for a theme without colours (the system's look stays).
std::optional<bool> prefersDark(const EditorTheme &theme);

// The palette of those windows for an appearance: the system palette where it already
// has that appearance, else the plain grey palette of it, so a dark theme brings no
// light dialog over its dark window, nor a light theme a dark one.
QPalette forAppearance(const QPalette &system, std::optional<bool> dark);

} // namespace Tessaryn::ThemedPalette
