#pragma once

#include "Panorel/Public/Types/Tab.h"

#include <QKeySequence>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace Panorel {

// Where a created tab goes when the caller gives no index.
enum class NewTabPosition { Current, End };
enum class TabTitleAlignment { Center, Leading };
// recreateOnSwitch: only the selected tab's content exists; keepAllAlive: every tab keeps it.
enum class ContentViewLifecycle { RecreateOnSwitch, KeepAllAlive };
enum class InactiveTabHiding { Opacity, Offscreen };
enum class TabShortcutHintVisibility { OnModifierHold, Always, Hidden };

// Labels, icons and shortcuts of a tab bar's add menu.
struct AddMenuShortcuts
{
    QString newTabLabel;
    QString newTabIcon;
    std::optional<QKeySequence> newTabShortcut;
    QString splitRightLabel;
    QString splitRightIcon;
    std::optional<QKeySequence> splitRightShortcut;
    QString splitDownLabel;
    QString splitDownIcon;
    std::optional<QKeySequence> splitDownShortcut;

    static AddMenuShortcuts defaultShortcuts();

    friend bool operator==(const AddMenuShortcuts &, const AddMenuShortcuts &) = default;
};

// One entry of a pane's add menu: an item with an action, or a divider.
struct AddMenuEntry
{
    enum class Kind { Entry, Divider };
    Kind kind = Kind::Divider;
    QString title;
    std::optional<QString> systemImage;
    std::optional<QKeySequence> shortcut;
    std::function<void()> action; // run on the GUI thread
    bool isEnabled = true;

    static AddMenuEntry entry(const QString &title, const std::optional<QString> &systemImage,
                              const std::optional<QKeySequence> &shortcut, std::function<void()> action);
    static AddMenuEntry item(const QString &title, const std::optional<QString> &systemImage,
                             const std::optional<QKeySequence> &shortcut, std::function<void()> action)
    {
        return entry(title, systemImage, shortcut, std::move(action));
    }
    static AddMenuEntry divider() { return AddMenuEntry{}; }
};

// What one tab/split area may do and how it looks. A plain value: copying it copies
// everything (the closures are shared).
struct PanorelConfiguration
{
    struct Appearance
    {
        // The application's chrome colours as hexadecimal text ("#RRGGBB" or "#RRGGBBAA").
        struct ChromeColors
        {
            std::optional<QString> backgroundHex;
            std::optional<QString> borderHex;
            bool translucent = false;

            friend bool operator==(const ChromeColors &, const ChromeColors &) = default;
        };

        qreal tabBarHeight = 34;
        qreal tabMinWidth = 140;
        qreal tabMaxWidth = 220;
        qreal tabSpacing = 4;
        qreal minimumPaneWidth = 100;
        qreal minimumPaneHeight = 100;
        bool autoHideTabBar = false;
        std::optional<bool> showTabBarOverride;
        bool showSplitButtons = true;
        double animationDuration = 0.15;
        double tabAnimationResponse = 0.2;
        bool enableAnimations = true;
        bool tabsExpandToFill = true;
        TabTitleAlignment tabTitleAlignment = TabTitleAlignment::Center;
        bool showTabIcon = true;
        bool forceClassicStyle = false;
        bool showScrollFadeOverlay = false;
        AddMenuShortcuts addMenuShortcuts = AddMenuShortcuts::defaultShortcuts();
        TabShortcutHintVisibility tabShortcutHintVisibility = TabShortcutHintVisibility::Hidden;
        ChromeColors chromeColors;

        // Presets, built once; reading one answers a copy.
        static Appearance defaultAppearance();
        static Appearance compact();
        static Appearance spacious();
        static Appearance nativeTabs();

        friend bool operator==(const Appearance &, const Appearance &) = default;
    };

    bool allowSplits = true;
    bool allowCloseTabs = true;
    bool allowCloseLastPane = false;
    bool allowTabReordering = true;
    bool allowCrossPaneTabMove = true;
    bool autoCloseEmptyPanes = true;
    // The tab put into a pane that would otherwise be left empty; empty function: none.
    std::function<Tab()> placeholderTab = defaultPlaceholderTab;
    ContentViewLifecycle contentViewLifecycle = ContentViewLifecycle::RecreateOnSwitch;
    InactiveTabHiding inactiveTabHiding = InactiveTabHiding::Offscreen;
    bool lazyTabMounting = false;
    NewTabPosition newTabPosition = NewTabPosition::Current;
    // Whether a navigation to the URL enters the tab's history.
    std::function<bool(const QUrl &)> historyEligible = [](const QUrl &) { return true; };
    // Lower-case extensions without the dot that derived titles leave off.
    std::function<QSet<QString>()> hiddenTitleExtensions = [] { return QSet<QString>(); };
    bool persistsHistory = true;
    Appearance appearance = Appearance::defaultAppearance();
    // The tab the first pane starts with; empty function: the first pane starts empty.
    std::function<Tab()> initialTab = defaultInitialTab;

    // Presets, built once; reading one answers a copy.
    static PanorelConfiguration defaultConfiguration();
    static PanorelConfiguration singlePane();
    static PanorelConfiguration readOnly();

    // The factories of the default preset: "Empty" and "Welcome" tabs with fresh ids.
    static Tab defaultPlaceholderTab();
    static Tab defaultInitialTab();
};

} // namespace Panorel
