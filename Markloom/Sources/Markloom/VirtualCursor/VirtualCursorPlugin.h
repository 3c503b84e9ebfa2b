#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"

namespace Markloom {

// Carries the page's caret settings, stored in the user defaults, into the page.
class VirtualCursorPlugin : public BasePlugin, public SettingsProvider {
    Q_OBJECT
public:
    using BasePlugin::BasePlugin;

    // Whether the page draws its own caret; a setting of the application's Labs too.
    static const Setting<bool> &enabled()
    {
        static const Setting<bool> setting(QStringLiteral("labs.virtualCursor"), true);
        return setting;
    }

    QList<const AnySetting *> bridgedSettings() const override
    {
        return {&enabled(), &m_inlineElementCaretGuideInner, &m_inlineElementCaretGuideOuter};
    }

private:
    Setting<bool> m_inlineElementCaretGuideInner{QStringLiteral("labs.inlineElementCaretGuideInner"), true};
    Setting<bool> m_inlineElementCaretGuideOuter{QStringLiteral("labs.inlineElementCaretGuideOuter"), false};
};

} // namespace Markloom
