#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"

namespace Markloom {

// Carries the page's caret settings, stored in the user defaults, into the page.
class VirtualCursorPlugin : public BasePlugin, public SettingsProvider {
    Q_OBJECT
public:
    using BasePlugin::BasePlugin;

    QList<const AnySetting *> bridgedSettings() const override
    {
        return {&m_enabled, &m_inlineElementCaretGuideInner, &m_inlineElementCaretGuideOuter};
    }

private:
    Setting<bool> m_enabled{QStringLiteral("labs.virtualCursor"), true};
    Setting<bool> m_inlineElementCaretGuideInner{QStringLiteral("labs.inlineElementCaretGuideInner"), true};
    Setting<bool> m_inlineElementCaretGuideOuter{QStringLiteral("labs.inlineElementCaretGuideOuter"), false};
};

} // namespace Markloom
