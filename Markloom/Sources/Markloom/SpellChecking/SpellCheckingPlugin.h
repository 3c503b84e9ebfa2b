#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/SettingsStore.h"

#include <optional>

namespace Markloom {

class SpellCheckEngine;

// Keeps the setting "editor.checkSpellingWhileTyping" and the web engine's spell
// checking in step, both ways: a change of the setting switches the engine, a change
// of the engine's recorded state is copied into the setting (on a later turn of the
// event loop), and every "ready" of the page switches the engine to the setting.
// Switching sends one toggle, and a second when the state read afterwards still
// differs. The setting is not mirrored into the page.
class SpellCheckingPlugin : public BasePlugin {
    Q_OBJECT
public:
    explicit SpellCheckingPlugin(SpellCheckEngine &engine, SettingsStore &store = SettingsStore::shared(),
                                 QObject *parent = nullptr);
    // Over the editor profile's spell checker.
    explicit SpellCheckingPlugin(QObject *parent = nullptr);
    ~SpellCheckingPlugin() override;

    static const Setting<bool> &checkSpellingWhileTyping();

protected:
    void onInstall(WebViewBridge *bridge) override;
    void registerJSEventSubscriptions() override;
    void onUninstall() override;

private:
    void apply(bool wanted);
    void toggleIfViewAlive();
    void copyEngineStateIntoSetting();
    void endSubscriptions();

    SpellCheckEngine &m_engine;
    SettingsStore &m_store;
    std::optional<EventSubscription> m_settingSub;
    std::optional<EventSubscription> m_engineKeySub;
};

} // namespace Markloom
