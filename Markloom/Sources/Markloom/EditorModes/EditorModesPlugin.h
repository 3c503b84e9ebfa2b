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

    QList<const AnySetting *> bridgedSettings() const override { return {&m_focusMode, &m_typewriterMode}; }

private:
    Setting<bool> m_focusMode{QStringLiteral("editor.focusMode"), false, std::nullopt, {}, SettingStorage::Ephemeral};
    Setting<bool> m_typewriterMode{QStringLiteral("editor.typewriterMode"), false, std::nullopt, {},
                                   SettingStorage::Ephemeral};
};

} // namespace Markloom
