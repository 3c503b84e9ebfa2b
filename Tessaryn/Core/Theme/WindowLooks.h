#pragma once

#include "Core/Theme/EditorTheme.h"
#include "Panorel/Public/PanorelConfiguration.h"

#include <QColor>

#include <optional>

namespace Tessaryn::WindowLooks {

// The theme's glass transparency as a fraction, only when it asks for glass:
// "--ui-glass-transparency" (absent: "0") read as a number, divided by 100 and above 0.
std::optional<double> glassTransparency(const EditorTheme &theme);

// The tab bar's chrome colours: translucent without a background under glass, else
// the theme's "--bg-color" text ("#ffffff" when it has none).
Panorel::PanorelConfiguration::Appearance::ChromeColors tabBarChromeColors(const EditorTheme &theme);

// The tint of the glass backdrop: the colour of "--bg-color" ("#ffffff" when absent),
// none when that text is no colour (the caller takes the window colour).
std::optional<QColor> glassTint(const EditorTheme &theme);

// The outline panel's text colour: none for a theme without variables, else
// "--text-color" ("#1a1a1a" when absent) when it parses.
std::optional<QColor> outlineTextColor(const EditorTheme &theme);

} // namespace Tessaryn::WindowLooks
