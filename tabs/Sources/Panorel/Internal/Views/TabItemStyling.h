#pragma once

#include "Panorel/Internal/Models/TabItem.h"
#include "Panorel/Public/PanorelConfiguration.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <QString>
#include <optional>

namespace Panorel {

// What one tab of a strip shows, decided from its record and the strip's flags. The tab
// item widget only measures and paints what these rules answer.
namespace TabItemStyling {

// The title to show: a file tab's derived title without its extension when that extension
// (lower-cased) is hidden; every other title unchanged.
QString displayTitle(const TabItem &tab, const QSet<QString> &hiddenExtensions);

// The states a screen reader announces after the title: "Loading", "Pinned", "Unread",
// "Modified", "Zoomed", in this order, joined by ", ".
QString accessibilityValue(const TabItem &tab, bool showsZoomIndicator);

// The slot before the title: the close button while the pointer is over an unpinned tab,
// else the icon (shown with tab icons on, and always while loading), else nothing.
enum class LeadingSlot { CloseButton, Icon, Empty };
LeadingSlot leadingSlot(const TabItem &tab, bool showTabIcon, bool isHovered, bool isCloseHovered);

// What the icon is: a spinner while loading, the favicon when one decoded, the "globe"
// placeholder while a favicon may still come, the named symbol, or nothing.
enum class IconContent { Spinner, Favicon, GlobePlaceholder, Symbol, None };
IconContent iconContent(const TabItem &tab, bool hasFavicon, bool showGlobeFallback);
// The point size of a symbol icon: the terminal and globe symbols are drawn smaller.
qreal symbolPointSize(const QString &symbol);

// The mark after the title: the pin of a pinned tab, else the unread and unsaved dots.
enum class Indicator { Pin, Dots, None };
Indicator indicator(const TabItem &tab);

// Whether the tab's shortcut badge shows now: it needs a digit, and the strip's hint or the
// "always" setting.
bool showsShortcutHint(std::optional<int> digit, bool showsControlShortcutHint,
                       TabShortcutHintVisibility visibility);
// The width of the slot after the title: 16, or the badge's width + 2 for a tab with a
// digit, whether or not the badge shows, so titles do not shift when it appears.
qreal trailingSlotWidth(std::optional<qreal> badgeWidth);

// The fill behind the tab: the pane's background for the selected tab (the control
// background at 70 % with translucent chrome), a faint tint under the pointer, else none.
QColor backgroundFill(const PanorelConfiguration::Appearance &appearance, bool isSelected, bool isHovered,
                      const QPalette &palette = QGuiApplication::palette());

} // namespace TabItemStyling

} // namespace Panorel
