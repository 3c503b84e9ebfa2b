/*
 * Links a Boolean setting and the spell-check engine through two store subscriptions. A changed
 * setting or a ready page leads to apply(), which sends at most two toggles; a change under the
 * engine's key leads to a deferred copy into the setting. The circle ends because the store's
 * write() returns early when the value is already the same.
 */
#include "Markloom/SpellChecking/SpellCheckingPlugin.h"

#include "Markloom/SpellChecking/SpellCheckEngine.h"

#include <QTimer>

namespace Markloom {

SpellCheckingPlugin::SpellCheckingPlugin(SpellCheckEngine &engine, SettingsStore &store, QObject *parent)
    : BasePlugin(parent)
    , m_engine(engine)
    , m_store(store)
{
}

SpellCheckingPlugin::SpellCheckingPlugin(QObject *parent)
    : SpellCheckingPlugin(WebEngineSpellCheck::shared(), SettingsStore::shared(), parent)
{
}

SpellCheckingPlugin::~SpellCheckingPlugin()
{
    endSubscriptions();
}

const Setting<bool> &SpellCheckingPlugin::checkSpellingWhileTyping()
{
    static const Setting<bool> setting(QStringLiteral("editor.checkSpellingWhileTyping"), true);
    return setting;
}

void SpellCheckingPlugin::onInstall(WebViewBridge *)
{
    // A second install without an uninstall would otherwise overwrite the handles and leave the
    // earlier observers in the store.
    endSubscriptions();
    QPointer<SpellCheckingPlugin> self(this);
    m_settingSub = m_store.observe<bool>(checkSpellingWhileTyping(), [self](const bool &) {
        // The value is read anew: several writes may have happened since the broadcast.
        if (self)
            self->apply(self->m_store.read(checkSpellingWhileTyping()));
    });
    m_engineKeySub = m_store.observe(QLatin1String(SpellCheckEngine::stateKey), [self](const QVariant &) {
        // Never inside the announcement that reported the change.
        QTimer::singleShot(0, self, [self] {
            // Checked again when the timer fires, as the plugin may be gone by then. The state is
            // also read only now, so several quick changes all copy the latest one.
            if (self)
                self->copyEngineStateIntoSetting();
        });
    });
}

void SpellCheckingPlugin::registerJSEventSubscriptions()
{
    onJSEvent<EditorReady>([this](const EditorReady &) { apply(m_store.read(checkSpellingWhileTyping())); });
}

void SpellCheckingPlugin::onUninstall()
{
    endSubscriptions();
}

void SpellCheckingPlugin::endSubscriptions()
{
    if (m_settingSub)
        m_store.unsubscribe(*m_settingSub);
    if (m_engineKeySub)
        m_store.unsubscribe(*m_engineKeySub);
    // Emptying both handles lets install, uninstall and the destructor each call this without
    // unsubscribing twice.
    m_settingSub.reset();
    m_engineKeySub.reset();
}

void SpellCheckingPlugin::toggleIfViewAlive()
{
    WebViewBridge *bridge = this->bridge();
    if (bridge && bridge->scriptHost() && m_engine.canToggle())
        m_engine.toggle();
}

void SpellCheckingPlugin::apply(bool wanted)
{
    // The first toggle goes out whatever the state; the state read afterwards decides
    // whether a second one is needed.
    toggleIfViewAlive();
    // With checking on and true wanted, the first toggle turns it off and this one turns it on
    // again; starting from off, the first is enough.
    if (m_engine.isEnabled() != wanted)
        toggleIfViewAlive();
}

void SpellCheckingPlugin::copyEngineStateIntoSetting()
{
    m_store.write(m_engine.isEnabled(), checkSpellingWhileTyping());
}

} // namespace Markloom
