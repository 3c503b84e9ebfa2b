/*
 * Keeps one activation per provider class, with three containers in step: the provider, its store
 * subscriptions and its place in the activation order. activate() observes each bridged key and
 * sends a snapshot; later broadcasts run through the observer to entry() and update(), which calls
 * the page. resync() and jsConfigFragment() rebuild the values from the recorded providers and
 * leave the subscriptions alone.
 */
#include "Markloom/Settings/SettingsSyncPlugin.h"

namespace Markloom {

SettingsSyncPlugin::SettingsSyncPlugin(SettingsStore &store, QObject *parent)
    : BasePlugin(parent)
    , m_store(store)
{
}

SettingsSyncPlugin::~SettingsSyncPlugin()
{
    // The store's observers are removed on its own thread, after this plugin is gone;
    // their callbacks hold the plugin weakly and do nothing meanwhile.
    QList<EventSubscription> remaining;
    for (const auto &[identity, subscriptions] : m_subscriptions)
        remaining += subscriptions;
    if (remaining.isEmpty())
        return;
    SettingsStore *store = &m_store;
    // The lambda owns a copy of the list and does not capture this, because it runs after the
    // destructor has finished. The store is the context object, so Qt drops the call if the store
    // is destroyed first.
    QMetaObject::invokeMethod(store, [store, remaining] {
        for (const EventSubscription &subscription : remaining)
            store->unsubscribe(subscription);
    }, Qt::QueuedConnection);
}

QVariantMap SettingsSyncPlugin::entry(const AnySetting &setting) const
{
    return {{QStringLiteral("key"), setting.key()}, {QStringLiteral("value"), setting.currentValueForJS(m_store)}};
}

void SettingsSyncPlugin::update(const QVariantList &entries)
{
    // The inner QVariant makes the whole list a single argument: two entries reach the page as one
    // array of two, not as two arguments.
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("settings.update"), QVariantList{QVariant(entries)});
}

void SettingsSyncPlugin::endSubscriptions(const std::type_index &identity)
{
    const auto found = m_subscriptions.find(identity);
    if (found == m_subscriptions.end())
        return;
    for (const EventSubscription &subscription : std::as_const(found->second))
        m_store.unsubscribe(subscription);
    m_subscriptions.erase(found);
}

void SettingsSyncPlugin::activate(const std::shared_ptr<SettingsProvider> &provider)
{
    if (!provider)
        return;
    const SettingsProvider &object = *provider;
    const std::type_index identity(typeid(object));

    // This must come before the new subscriptions are recorded below, which overwrites the handles
    // needed to remove the old observers.
    endSubscriptions(identity);
    m_providers[identity] = provider;
    // A repeated activation moves the class to the end: with A and B active, activating A again
    // gives the order B, A.
    m_order.removeAll(identity);
    m_order.append(identity);

    QList<EventSubscription> subscriptions;
    QPointer<SettingsSyncPlugin> self(this);
    for (const AnySetting *setting : provider->bridgedSettings()) {
        // The notification's value is ignored: the page gets the value as it reads now,
        // transformed for the page (never the null marker).
        std::weak_ptr<SettingsProvider> weakProvider = provider;
        subscriptions.append(m_store.observe(setting->key(), [self, weakProvider, setting](const QVariant &) {
            // The setting is captured as a raw pointer, so the provider is checked before the
            // pointer is used.
            if (!self || !self->bridge() || weakProvider.expired())
                return;
            self->update({self->entry(*setting)});
        }));
    }
    m_subscriptions[identity] = subscriptions;

    QVariantList entries;
    for (const AnySetting *setting : provider->bridgedSettings())
        entries.append(entry(*setting));
    // Sent even when the provider bridges no settings, unlike in resync().
    update(entries);
}

void SettingsSyncPlugin::deactivate(const std::shared_ptr<SettingsProvider> &provider)
{
    if (!provider)
        return;
    const SettingsProvider &object = *provider;
    const std::type_index identity(typeid(object));
    endSubscriptions(identity);
    // Erased together with the entry in m_order, since resync() and jsConfigFragment() look up
    // each ordered class with at(), which throws when it is missing.
    m_providers.erase(identity);
    m_order.removeAll(identity);

    QStringList keys;
    for (const AnySetting *setting : provider->bridgedSettings())
        keys.append(setting->key());
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(QStringLiteral("settings.deactivate"), QVariantList{QVariant(keys)});
}

void SettingsSyncPlugin::resync()
{
    QVariantList entries;
    for (const std::type_index &identity : std::as_const(m_order)) {
        for (const AnySetting *setting : m_providers.at(identity)->bridgedSettings())
            entries.append(entry(*setting));
    }
    if (!entries.isEmpty())
        update(entries);
}

QVariantMap SettingsSyncPlugin::jsConfigFragment() const
{
    QVariantMap settings;
    for (const std::type_index &identity : m_order) {
        // A key bridged by two providers appears once, with the value from the one activated
        // later.
        for (const AnySetting *setting : m_providers.at(identity)->bridgedSettings())
            settings.insert(setting->key(), setting->currentValueForJS(m_store));
    }
    return {{QStringLiteral("settings"), settings}};
}

} // namespace Markloom
