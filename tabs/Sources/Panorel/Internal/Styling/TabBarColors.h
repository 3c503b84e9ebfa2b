#pragma once

#include "Panorel/Public/PanorelConfiguration.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QVersionNumber>

namespace Panorel {

// The colour rules of the tab bars, panes and split controls: derived from the appearance's
// chrome colours (dark or light foregrounds by the background's lightness) or, when those
// are absent, unusable or translucent, the palette's semantic colours. The rules that the
// views use for platform-drawn parts keep their established "nsColor" names.
namespace TabBarColors {

using Appearance = PanorelConfiguration::Appearance;

// The foreground colour at opacity 0.06, tinting a hovered tab.
QColor hoveredTabTint(const QPalette &palette = QGuiApplication::palette());

QColor barBackground(const Appearance &appearance, const QPalette &palette = QGuiApplication::palette());
QColor nsColorPaneBackground(const Appearance &appearance, const QPalette &palette = QGuiApplication::palette());
QColor effectiveTextColor(const Appearance &appearance, bool secondary,
                          const QPalette &palette = QGuiApplication::palette());
QColor nsColorSplitActionIcon(const Appearance &appearance, bool isPressed,
                       const QPalette &palette = QGuiApplication::palette());
QColor hoveredTabBackground(const Appearance &appearance, const QPalette &palette = QGuiApplication::palette());
QColor nsColorSeparator(const Appearance &appearance, const QPalette &palette = QGuiApplication::palette());
QColor dirtyIndicator(const Appearance &appearance, const QPalette &palette = QGuiApplication::palette());

} // namespace TabBarColors

// The one metric of the tab bar's background shape.
namespace TabBarMetrics {
// 15 points on a system of version 26 or later, 14 before.
qreal barCornerRadius(const QVersionNumber &systemVersion);
// For the running system, decided once: Linux has no such system version, so the
// earlier metric applies.
qreal barCornerRadius();
} // namespace TabBarMetrics

} // namespace Panorel
