#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/SettingsStore.h"
#include "Markloom/WebViewProviders.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Markloom {

// Mirrors the settings of the context's settings providers into the editor page:
// their current values go into the page configuration ("settings"), are sent with
// "settings.update" when a provider is activated and whenever one changes, and a
// deactivated provider's keys go out with "settings.deactivate". Nothing is sent
// while the plugin has no bridge; nothing is queued.
class SettingsSyncPlugin : public BasePlugin, public JSConfigProvider {
    Q_OBJECT
public:
    explicit SettingsSyncPlugin(SettingsStore &store = SettingsStore::shared(), QObject *parent = nullptr);
    ~SettingsSyncPlugin() override;

    // Activating a provider class that is already active first ends the earlier
    // activation's subscriptions.
    void activate(const std::shared_ptr<SettingsProvider> &provider);
    void deactivate(const std::shared_ptr<SettingsProvider> &provider);
    // Pushes every active provider's current values (after a spare page is adopted).
    void resync();

    QVariantMap jsConfigFragment() const override;

private:
    QVariantMap entry(const AnySetting &setting) const;
    void update(const QVariantList &entries);
    // Ends the store subscriptions of one provider class's activation.
    void endSubscriptions(const std::type_index &identity);

    SettingsStore &m_store;
    std::unordered_map<std::type_index, std::shared_ptr<SettingsProvider>> m_providers;
    std::unordered_map<std::type_index, QList<EventSubscription>> m_subscriptions;
    // Activation order, so that resync and the configuration are deterministic.
    QList<std::type_index> m_order;
};

} // namespace Markloom
