#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"

namespace Markloom {

// Carries the two writing modes into the page: focus mode and typewriter mode, held
// in memory for the whole process (one value for every editor, off at each launch).
class EditorModesPlugin : public BasePlugin, public SettingsProvider {
    Q_OBJECT
public:
    using BasePlugin::BasePlugin;

    // The two modes, read and switched by the application's commands too.
    static const Setting<bool> &focusMode()
    {
        static const Setting<bool> setting(QStringLiteral("editor.focusMode"), false, std::nullopt, {},
                                           SettingStorage::Ephemeral);
        return setting;
    }
    static const Setting<bool> &typewriterMode()
    {
        static const Setting<bool> setting(QStringLiteral("editor.typewriterMode"), false, std::nullopt, {},
                                           SettingStorage::Ephemeral);
        return setting;
    }

    QList<const AnySetting *> bridgedSettings() const override { return {&focusMode(), &typewriterMode()}; }
};

} // namespace Markloom
