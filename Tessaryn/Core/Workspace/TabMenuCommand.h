#pragma once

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
