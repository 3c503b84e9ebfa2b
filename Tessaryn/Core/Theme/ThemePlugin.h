#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"

namespace Tessaryn {

class ThemeManager;

// Carries the active theme into the editor page: one bridged setting,
// "activeThemeID", whose page value is the resolved theme's variables, computed
// anew each time the settings sync sends it.
class ThemePlugin : public Markloom::BasePlugin, public Markloom::SettingsProvider {
    Q_OBJECT
public:
    explicit ThemePlugin(ThemeManager &themeManager, QObject *parent = nullptr);

    const Markloom::Setting<QString> &theme() const { return m_theme; }
    QList<const Markloom::AnySetting *> bridgedSettings() const override { return {&m_theme}; }

private:
    Markloom::Setting<QString> m_theme;
};

} // namespace Tessaryn
