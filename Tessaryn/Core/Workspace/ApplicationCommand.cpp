/*
 * Maps each application command to its key sequence, so that windows can share one definition.
 * Platform::Shortcuts builds the sequences; for quit it also chooses the key.
 */
#include "Core/Workspace/ApplicationCommand.h"

#include "Platform/Shortcuts.h"

namespace Tessaryn {

QKeySequence applicationCommandKeys(ApplicationCommand command)
{
    using Platform::ShortcutModifier;
    const auto keys = [](char key, Platform::ShortcutModifiers modifiers) {
        return Platform::Shortcuts::keySequence(QLatin1Char(key), modifiers);
    };
    switch (command) {
    case ApplicationCommand::newWindow:
        return keys('n', ShortcutModifier::Command | ShortcutModifier::Shift);
    case ApplicationCommand::open:
        return keys('o', ShortcutModifier::Command);
    case ApplicationCommand::settings:
        // The desktop may name no Preferences key.
        return keys(',', ShortcutModifier::Command);
    case ApplicationCommand::quit:
        return Platform::Shortcuts::quit();
    }
    // Each enumerator returns above, so this serves only a value outside the enum. Having no
    // default case lets compilers warn when a new command is not handled.
    return {};
}

} // namespace Tessaryn
