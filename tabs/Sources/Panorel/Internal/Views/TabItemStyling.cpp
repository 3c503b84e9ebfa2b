/*
 * Decides the texts, icons, marks, widths and colours of one tab from its record and the flags
 * passed in, without painting anything. The slot, icon and indicator rules are chains of tests in
 * which the first match wins, so the order of their ifs is the priority between states. The rules
 * keep no changing state and can be asked in any order. Colours come from TabBarColors or from the
 * palette passed in.
 */
#include "Panorel/Internal/Views/TabItemStyling.h"

#include "Panorel/Internal/Styling/TabBarColors.h"

#include <QStringList>

namespace Panorel::TabItemStyling {

namespace {

// The extension of a name as file paths have it: the text after the last dot of the last
// path component; none for a name that starts with its only dot or ends in one.
qsizetype extensionDot(const QString &name)
{
    const qsizetype componentStart = name.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers several cases at once. "notes" has dot -1, ".profile" has its dot at 0, and
    // "v1.2/readme" has its last dot at 2, before the component start at 5. "name." fails the
    // second test, because nothing follows its dot.
    if (dot <= componentStart || dot == name.size() - 1)
        return -1;
    return dot;
}

} // namespace

QString displayTitle(const TabItem &tab, const QSet<QString> &hiddenExtensions)
{
    // Only a title derived from a file can lose its ending. A web page's title or one set by hand
    // may contain a dot that is no file extension.
    if (!tab.url || !tab.url->isLocalFile() || tab.hasCustomTitle)
        return tab.title;
    const qsizetype dot = extensionDot(tab.title);
    // Only the title's side is lower-cased, so the set must hold lower-case entries without the
    // dot. With "md" in it, "Notes.MD" becomes "Notes".
    if (dot < 0 || !hiddenExtensions.contains(tab.title.mid(dot + 1).toLower()))
        return tab.title;
    return tab.title.left(dot);
}

QString accessibilityValue(const TabItem &tab, bool showsZoomIndicator)
{
    QStringList states;
    if (tab.isLoading)
        states << QStringLiteral("Loading");
    if (tab.isPinned)
        states << QStringLiteral("Pinned");
    if (tab.showsNotificationBadge)
        states << QStringLiteral("Unread");
    if (tab.isDirty)
        states << QStringLiteral("Modified");
    if (showsZoomIndicator)
        states << QStringLiteral("Zoomed");
    return states.join(QStringLiteral(", "));
}

LeadingSlot leadingSlot(const TabItem &tab, bool showTabIcon, bool isHovered, bool isCloseHovered)
{
    // Hovering the close button counts by itself, so the button stays in the slot even when the
    // tab's own hover flag is off.
    if (!tab.isPinned && (isHovered || isCloseHovered))
        return LeadingSlot::CloseButton;
    if (showTabIcon || tab.isLoading)
        return LeadingSlot::Icon;
    return LeadingSlot::Empty;
}

IconContent iconContent(const TabItem &tab, bool hasFavicon, bool showGlobeFallback)
{
    if (tab.isLoading)
        return IconContent::Spinner;
    if (hasFavicon)
        return IconContent::Favicon;
    // Has to come before the next test, which dereferences the optional.
    if (!tab.icon)
        return IconContent::None;
    if (*tab.icon == QLatin1String("globe") && !showGlobeFallback)
        return IconContent::GlobePlaceholder;
    return IconContent::Symbol;
}

qreal symbolPointSize(const QString &symbol)
{
    static const QSet<QString> small{QStringLiteral("terminal.fill"), QStringLiteral("terminal"),
                                     QStringLiteral("globe")};
    return small.contains(symbol) ? 10.5 : 13;
}

Indicator indicator(const TabItem &tab)
{
    // The pin hides the dots: a pinned tab with unsaved changes shows only the pin, while
    // accessibilityValue still names both states.
    if (tab.isPinned)
        return Indicator::Pin;
    if (tab.isDirty || tab.showsNotificationBadge)
        return Indicator::Dots;
    return Indicator::None;
}

bool showsShortcutHint(std::optional<int> digit, bool showsControlShortcutHint, TabShortcutHintVisibility visibility)
{
    // The Hidden setting is not tested here, so the strip's hint flag must already be false for
    // it.
    return digit && (showsControlShortcutHint || visibility == TabShortcutHintVisibility::Always);
}

qreal trailingSlotWidth(std::optional<qreal> badgeWidth)
{
    // A badge 20 wide gives 22. One 10 wide would give 12 and is raised to 16, the width of a slot
    // without a badge.
    return badgeWidth ? std::max<qreal>(*badgeWidth + 2, 16) : 16;
}

QColor backgroundFill(const PanorelConfiguration::Appearance &appearance, bool isSelected, bool isHovered,
                      const QPalette &palette)
{
    // Tested before hovering, so a selected tab gets no tint under the pointer.
    if (isSelected) {
        if (!appearance.chromeColors.translucent)
            return TabBarColors::nsColorPaneBackground(appearance, palette);
        QColor control = palette.color(QPalette::Base);
        // Scales the alpha instead of setting it, so a base colour that is already half
        // transparent ends at 0.35, not 0.7.
        control.setAlphaF(control.alphaF() * 0.7f);
        return control;
    }
    return isHovered ? TabBarColors::hoveredTabTint(palette) : QColor(Qt::transparent);
}

} // namespace Panorel::TabItemStyling
