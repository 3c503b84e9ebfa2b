#pragma once

#include "Markloom/EventBroadcaster.h"
#include "Markloom/Settings/Setting.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <memory>

namespace Platform {
class UserDefaults;
}

namespace Markloom {

// The notifier of an observed setting (templates cannot declare signals).
class ObservedSettingNotifier : public QObject {
    Q_OBJECT
signals:
    void valueChanged();
};

// A setting's current value as an observable object for views: it follows every
// change of its key and signals only real changes.
template <typename T>
class ObservedSetting : public ObservedSettingNotifier {
public:
    const T &value() const { return m_value; }
    void setValue(const T &value)
    {
        if (value == m_value)
            return;
        m_value = value;
        emit valueChanged();
    }

private:
    friend class SettingsStore;
    T m_value{};
    std::optional<EventSubscription> m_subscription;
};

// The one owner of setting values and their observation. Values live in the
// user-defaults store (or, for ephemeral settings, in memory); observers are
// notified once per change of their key, whether the change came through this store
// or reached the user-defaults store another way (another instance on the file, a
// settings pane bound to the key, another process).
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(Platform::UserDefaults &defaults, QObject *parent = nullptr);

    // The store over the application's standard user defaults, created on first use.
    static SettingsStore &shared();

    Platform::UserDefaults &defaults() const { return m_defaults; }

    template <typename T>
    T read(const Setting<T> &setting);
    template <typename T>
    void write(const T &value, const Setting<T> &setting);
    // The handler gets the setting's value read again at notification time.
    template <typename T>
    EventSubscription observe(const Setting<T> &setting, std::function<void(const T &)> handler);
    // The handler gets what was broadcast: the stored object, a typed value, or the
    // null marker (a QVariant holding nullptr) when nothing is stored.
    EventSubscription observe(const QString &key, std::function<void(const QVariant &)> handler);
    void unsubscribe(const EventSubscription &subscription) { m_observers.unsubscribe(subscription); }
    // Sends the key's present value to its observers without comparing.
    void republish(const QString &key);
    template <typename T>
    ObservedSetting<T> *observedSetting(const Setting<T> &setting);

    static QVariant nullMarker() { return QVariant::fromValue(nullptr); }

private:
    void registerKey(const QString &key);
    void diffAndBroadcast(const QString &key);
    void rescanAndBroadcast();
    static bool equalAny(const QVariant &previous, const QVariant &current);

    Platform::UserDefaults &m_defaults;
    EventBroadcaster<QVariant> m_observers;
    QSet<QString> m_observedKeys;
    QHash<QString, QVariant> m_lastKnown;  // no entry while the store held nothing
    QHash<QString, QVariant> m_ephemeral;  // no entry: the setting's default
    QHash<QString, std::shared_ptr<ObservedSettingNotifier>> m_observedSettings;
};

template <typename T>
T SettingsStore::read(const Setting<T> &setting)
{
    if (setting.storage() == SettingStorage::Ephemeral) {
        const auto found = m_ephemeral.constFind(setting.key());
        if (found != m_ephemeral.constEnd() && found->metaType() == QMetaType::fromType<T>())
            return found->template value<T>();
        return setting.defaultValue();
    }
    registerKey(setting.key());
    return SettingValue<T>::read(setting.key(), m_defaults).value_or(setting.defaultValue());
}

template <typename T>
void SettingsStore::write(const T &value, const Setting<T> &setting)
{
    if (read(setting) == value)
        return;
    if (setting.storage() == SettingStorage::UserDefaults) {
        SettingValue<T>::write(value, setting.key(), m_defaults);
        diffAndBroadcast(setting.key());
        return;
    }
    const QVariant typed = QVariant::fromValue(value);
    m_ephemeral.insert(setting.key(), typed);
    m_observers.broadcast(setting.key(), typed);
}

template <typename T>
EventSubscription SettingsStore::observe(const Setting<T> &setting, std::function<void(const T &)> handler)
{
    registerKey(setting.key());
    QPointer<SettingsStore> self(this);
    return m_observers.subscribe(setting.key(), [self, setting, handler = std::move(handler)](const QVariant &) {
        if (self)
            handler(self->read(setting));
    });
}

template <typename T>
ObservedSetting<T> *SettingsStore::observedSetting(const Setting<T> &setting)
{
    if (auto existing = std::dynamic_pointer_cast<ObservedSetting<T>>(m_observedSettings.value(setting.key())))
        return existing.get();
    auto mirror = std::make_shared<ObservedSetting<T>>();
    mirror->m_value = read(setting);
    std::weak_ptr<ObservedSetting<T>> weak = mirror;
    mirror->m_subscription = observe<T>(setting, [weak](const T &value) {
        if (auto strong = weak.lock())
            strong->setValue(value);
    });
    m_observedSettings.insert(setting.key(), mirror);
    return mirror.get();
}

// ---- Setting accessors, through the shared store ----

template <typename T>
T Setting<T>::value() const
{
    return SettingsStore::shared().read(*this);
}

template <typename T>
void Setting<T>::setValue(const T &value) const
{
    SettingsStore::shared().write(value, *this);
}

template <typename T>
QVariant Setting<T>::currentValue(SettingsStore &store) const
{
    return SettingValue<T>::toVariant(store.read(*this));
}

template <typename T>
QVariant Setting<T>::currentValueForJS(SettingsStore &store) const
{
    const T current = store.read(*this);
    return m_transformForJS ? m_transformForJS(current) : SettingValue<T>::toVariant(current);
}

inline QVariant AnySetting::currentValue() const
{
    return currentValue(SettingsStore::shared());
}

inline QVariant AnySetting::currentValueForJS() const
{
    return currentValueForJS(SettingsStore::shared());
}

template <typename T>
EventSubscription Setting<T>::observe(std::function<void(const T &)> handler) const
{
    return SettingsStore::shared().observe(*this, std::move(handler));
}

} // namespace Markloom
