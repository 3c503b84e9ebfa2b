/*
 * Builds the ready-made configurations, appearances, menu entries and starting tabs. Presets are
 * function-local statics, made on the first call and returned by value, so a caller can change its
 * copy without affecting the next one. They set only what differs from the defaults of the
 * header's members, which means that a changed default there reaches the presets too.
 */
#include "Panorel/Public/PanorelConfiguration.h"

#include "Platform/Shortcuts.h"

namespace Panorel {

// The initializer below is positional: its nine values must follow the order of the struct's
// fields. A label and an icon are both strings, so swapping them would still compile. The three
// shortcuts share the letter t and differ only in their modifiers.
AddMenuShortcuts AddMenuShortcuts::defaultShortcuts()
{
    using Platform::ShortcutModifier;
    using Platform::Shortcuts;
    const Platform::ShortcutModifiers command(ShortcutModifier::Command);
    // Through the shared table, which keeps the split shortcuts clear of the desktop's and
    // of the editor's own combinations.
    static const AddMenuShortcuts shortcuts{
        QStringLiteral("New Tab"),
        QStringLiteral("macwindow"),
        Shortcuts::keySequence(QLatin1Char('t'), command),
        QStringLiteral("Split Right"),
        QStringLiteral("square.split.2x1"),
        Shortcuts::keySequence(QLatin1Char('t'), command | ShortcutModifier::Shift | ShortcutModifier::Control),
        QStringLiteral("Split Down"),
        QStringLiteral("square.split.1x2"),
        Shortcuts::keySequence(QLatin1Char('t'), command | ShortcutModifier::Option | ShortcutModifier::Control),
    };
    return shortcuts;
}

AddMenuEntry AddMenuEntry::entry(const QString &title, const std::optional<QString> &systemImage,
                                 const std::optional<QKeySequence> &shortcut, std::function<void()> action)
{
    AddMenuEntry result;
    // Has to be set, because a default-constructed entry is a divider. isEnabled is left at its
    // default, true.
    result.kind = Kind::Entry;
    result.title = title;
    result.systemImage = systemImage;
    result.shortcut = shortcut;
    // The function was taken by value, so moving it here saves a second copy of the closure.
    result.action = std::move(action);
    return result;
}

namespace {

PanorelConfiguration::Appearance appearanceWithSizes(qreal height, qreal minWidth, qreal maxWidth, qreal spacing)
{
    // Only the four sizes vary between the presets; the other members, such as the minimum pane
    // size and the animation times, keep their defaults.
    PanorelConfiguration::Appearance appearance;
    appearance.tabBarHeight = height;
    appearance.tabMinWidth = minWidth;
    appearance.tabMaxWidth = maxWidth;
    appearance.tabSpacing = spacing;
    return appearance;
}

} // namespace

PanorelConfiguration::Appearance PanorelConfiguration::Appearance::defaultAppearance()
{
    static const Appearance preset = appearanceWithSizes(34, 140, 220, 4);
    return preset;
}

PanorelConfiguration::Appearance PanorelConfiguration::Appearance::compact()
{
    static const Appearance preset = appearanceWithSizes(30, 100, 160, 2);
    return preset;
}

PanorelConfiguration::Appearance PanorelConfiguration::Appearance::spacious()
{
    static const Appearance preset = appearanceWithSizes(38, 160, 280, 6);
    return preset;
}

PanorelConfiguration::Appearance PanorelConfiguration::Appearance::nativeTabs()
{
    // The same sizes as defaultAppearance, kept as a separate preset, so a change to one does not
    // carry over to the other.
    static const Appearance preset = appearanceWithSizes(34, 140, 220, 4);
    return preset;
}

Tab PanorelConfiguration::defaultPlaceholderTab()
{
    // Built anew on each call instead of being kept as a static like the presets, since a shared
    // tab would hand the same id to every pane that uses it.
    Tab tab;
    tab.title = QStringLiteral("Empty");
    return tab;
}

Tab PanorelConfiguration::defaultInitialTab()
{
    Tab tab;
    tab.title = QStringLiteral("Welcome");
    tab.icon = QStringLiteral("star");
    return tab;
}

PanorelConfiguration PanorelConfiguration::defaultConfiguration()
{
    // Consists of the member defaults alone, including the two tab factories above.
    static const PanorelConfiguration preset;
    return preset;
}

PanorelConfiguration PanorelConfiguration::singlePane()
{
    // The lambda runs once and lets the preset be const although it is filled in by assignment.
    static const PanorelConfiguration preset = [] {
        PanorelConfiguration configuration;
        configuration.allowSplits = false;
        return configuration;
    }();
    return preset;
}

PanorelConfiguration PanorelConfiguration::readOnly()
{
    // Switches off splitting, closing, reordering and moving between panes. allowCloseLastPane is
    // not listed because it is already false by default; if that default changed, it would have to
    // be set here.
    static const PanorelConfiguration preset = [] {
        PanorelConfiguration configuration;
        configuration.allowSplits = false;
        configuration.allowCloseTabs = false;
        configuration.allowTabReordering = false;
        configuration.allowCrossPaneTabMove = false;
        return configuration;
    }();
    return preset;
}

} // namespace Panorel
