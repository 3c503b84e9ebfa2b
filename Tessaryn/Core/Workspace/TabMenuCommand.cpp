/*
 * Gives each tab command its translated menu title and its key shortcut, and reads shortcuts
 * written in the notation of user key equivalents. effectiveShortcut looks the command's title up
 * in the user's map, has a text entry parsed by fromUserKeyEquivalent and falls back on
 * defaultShortcut when that yields nothing. keySequence is the last step, from the stored key and
 * modifiers to what Qt binds. Nothing here keeps state between calls.
 */
#include "Core/Workspace/TabMenuCommand.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

namespace Tessaryn {

using Platform::ShortcutModifier;

QKeySequence KeyboardShortcut::keySequence() const
{
    // size() counts UTF-16 units, not characters: an empty key gives an empty sequence, and so
    // does a key the parser accepted as one character but which takes two units or more.
    if (key.size() != 1)
        return {};
    return Platform::Shortcuts::keySequence(key.at(0), modifiers);
}

std::optional<KeyboardShortcut> KeyboardShortcut::fromUserKeyEquivalent(const QString &text)
{
    // Walks whole user-perceived characters, so a key made of several code points counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    Platform::ShortcutModifiers modifiers;
    qsizetype start = 0;
    // "@$t" adds Command, then Shift, and returns at "t" because the text ends there. "t@" fails
    // at "t", which is not last. "@" alone, like an empty text, runs out without a key and ends at
    // the return below the loop, so a modifier sign can't itself be the key.
    while (start < text.size()) {
        finder.setPosition(start);
        const qsizetype end = finder.toNextBoundary();
        const QString character = text.mid(start, end - start);
        if (character == QLatin1String("@"))
            modifiers |= ShortcutModifier::Command;
        else if (character == QLatin1String("~"))
            modifiers |= ShortcutModifier::Option;
        else if (character == QLatin1String("$"))
            modifiers |= ShortcutModifier::Shift;
        else if (character == QLatin1String("^"))
            modifiers |= ShortcutModifier::Control;
        else if (end == text.size())
            return KeyboardShortcut{character, modifiers};
        else
            return std::nullopt;
        start = end;
    }
    return std::nullopt;
}

QString TabMenuCommands::title(TabMenuCommand command)
{
    switch (command) {
    case TabMenuCommand::newTab:
        return QCoreApplication::translate("TabMenuCommand", "New Tab");
    case TabMenuCommand::newDraft:
        return QCoreApplication::translate("TabMenuCommand", "New Draft");
    case TabMenuCommand::splitRight:
        return QCoreApplication::translate("TabMenuCommand", "Split Right");
    case TabMenuCommand::splitDown:
        return QCoreApplication::translate("TabMenuCommand", "Split Down");
    }
    return {};
}

KeyboardShortcut TabMenuCommands::defaultShortcut(TabMenuCommand command)
{
    switch (command) {
    case TabMenuCommand::newTab:
        return {QStringLiteral("t"), ShortcutModifier::Command};
    case TabMenuCommand::newDraft:
        return {QStringLiteral("n"), ShortcutModifier::Command};
    case TabMenuCommand::splitRight:
        return {QStringLiteral("t"), ShortcutModifier::Control | ShortcutModifier::Shift | ShortcutModifier::Command};
    case TabMenuCommand::splitDown:
        return {QStringLiteral("t"), ShortcutModifier::Control | ShortcutModifier::Option | ShortcutModifier::Command};
    }
    return {};
}

KeyboardShortcut TabMenuCommands::effectiveShortcut(TabMenuCommand command, const QVariantMap &userKeyEquivalents)
{
    // The map is searched by the translated title, so an entry counts only when it is written as
    // the menu shows the command in the current language.
    const QVariant entry = userKeyEquivalents.value(title(command));
    if (entry.typeId() == QMetaType::QString) {
        if (const auto parsed = KeyboardShortcut::fromUserKeyEquivalent(entry.toString()))
            return *parsed;
    }
    return defaultShortcut(command);
}

} // namespace Tessaryn
