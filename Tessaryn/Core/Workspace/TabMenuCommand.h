#pragma once

#include "Panorel/Public/Types/PaneID.h"
#include "Platform/Shortcuts.h"

#include <QKeySequence>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace Tessaryn {

// A key equivalent as a menu writes it: one key character (case kept) and modifiers.
struct KeyboardShortcut {
    QString key;
    Platform::ShortcutModifiers modifiers;

    // The key sequence a Linux user presses for it.
    QKeySequence keySequence() const;

    // Parses the notation of user key equivalents: "@" Command, "~" Option, "$" Shift,
    // "^" Control, then exactly one key character. None for anything else.
    static std::optional<KeyboardShortcut> fromUserKeyEquivalent(const QString &text);

    friend bool operator==(const KeyboardShortcut &, const KeyboardShortcut &) = default;
};

// The tab commands of the menus and of a pane's add menu.
enum class TabMenuCommand { newTab, newDraft, splitRight, splitDown };

// Where a tab command acts: the menu bar and the keys act on the focused pane of the
// active workspace, a pane's add menu on its pane, and the start page's New Draft takes
// the place of the focused tab (the page's own).
struct TabCommandTarget {
    std::optional<Panorel::PaneID> pane; // none: the focused pane
    bool inFocusedTab = false;

    static TabCommandTarget inPane(const Panorel::PaneID &pane) { return {pane, false}; }
    static TabCommandTarget focusedTab() { return {std::nullopt, true}; }
};

class TabMenuCommands {
public:
    static QString title(TabMenuCommand command);
    static KeyboardShortcut defaultShortcut(TabMenuCommand command);
    // The user's key equivalent for the command's title among the user's key
    // equivalents (title → text, as stored under "NSUserKeyEquivalents") when it
    // parses, else the default.
    static KeyboardShortcut effectiveShortcut(TabMenuCommand command, const QVariantMap &userKeyEquivalents);
};

} // namespace Tessaryn
