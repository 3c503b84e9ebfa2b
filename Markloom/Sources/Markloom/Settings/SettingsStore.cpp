#include "Markloom/Settings/SettingsStore.h"

#include "Platform/UserDefaults.h"

namespace Markloom {

SettingsStore::SettingsStore(Platform::UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // Changes that reach the store by any road are compared on the next turn of the
    // event loop; a change this store made itself has been broadcast already and
    // compares equal then.
    connect(&m_defaults, &Platform::UserDefaults::changed, this, &SettingsStore::rescanAndBroadcast,
            Qt::QueuedConnection);
}

SettingsStore &SettingsStore::shared()
{
    // Alive for the rest of the process, like the user-defaults store it reads.
    static SettingsStore *store = new SettingsStore(Platform::UserDefaults::standard());
    return *store;
}

EventSubscription SettingsStore::observe(const QString &key, std::function<void(const QVariant &)> handler)
{
    registerKey(key);
    return m_observers.subscribe(key, std::move(handler));
}

void SettingsStore::republish(const QString &key)
{
    QVariant value = m_ephemeral.value(key);
    if (!value.isValid())
        value = m_defaults.object(key);
    m_observers.broadcast(key, value.isValid() ? value : nullMarker());
}

void SettingsStore::registerKey(const QString &key)
{
    if (m_observedKeys.contains(key))
        return;
    m_observedKeys.insert(key);
    const QVariant current = m_defaults.object(key);
    if (current.isValid())
        m_lastKnown.insert(key, current);
}

void SettingsStore::diffAndBroadcast(const QString &key)
{
    const QVariant current = m_defaults.object(key);
    const QVariant previous = m_lastKnown.value(key);
    if (equalAny(previous, current))
        return;
    if (current.isValid())
        m_lastKnown.insert(key, current);
    else
        m_lastKnown.remove(key);
    m_observers.broadcast(key, current.isValid() ? current : nullMarker());
}

void SettingsStore::rescanAndBroadcast()
{
    const QSet<QString> keys = m_observedKeys;
    for (const QString &key : keys)
        diffAndBroadcast(key);
}

bool SettingsStore::equalAny(const QVariant &previous, const QVariant &current)
{
    if (!previous.isValid() || !current.isValid())
        return previous.isValid() == current.isValid();
    return previous == current;
}

} // namespace Markloom
