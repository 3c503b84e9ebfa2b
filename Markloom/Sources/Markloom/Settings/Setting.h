#pragma once

#include "Markloom/EventBroadcaster.h"
#include "Markloom/Settings/SettingValue.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace Markloom {

class SettingsStore;

// Where a setting's value lives: persisted in the user-defaults store, or held in
// memory by the settings store for the life of the process.
enum class SettingStorage { UserDefaults, Ephemeral };

// The type-erased view of a setting that the settings-sync plugin works with.
class AnySetting {
public:
    virtual ~AnySetting() = default;
    virtual QString key() const = 0;
    virtual std::optional<QString> description() const = 0;
    virtual QString typeName() const = 0;
    // The current value, as a plain value, read through a store.
    virtual QVariant currentValue(SettingsStore &store) const = 0;
    // The current value in the form mirrored into the editor page.
    virtual QVariant currentValueForJS(SettingsStore &store) const = 0;

    // The same through the shared store.
    QVariant currentValue() const;
    QVariant currentValueForJS() const;
};

// A plugin whose settings are mirrored into the editor page. It lists them itself,
// in declaration order (the order the page's "settings.update" shows).
class SettingsProvider {
public:
    virtual ~SettingsProvider() = default;
    virtual QList<const AnySetting *> bridgedSettings() const = 0;
};

// The declaration of one user setting. It holds no value: every access goes
// through the settings store, so any number of Settings with one key address one
// value.
template <typename T>
class Setting : public AnySetting {
public:
    using Value = T;
    using Transform = std::function<QVariant(const T &)>;

    Setting(QString key, T defaultValue, std::optional<QString> description = std::nullopt,
            Transform transformForJS = {}, SettingStorage storage = SettingStorage::UserDefaults)
        : m_key(std::move(key))
        , m_default(std::move(defaultValue))
        , m_description(std::move(description))
        , m_transformForJS(std::move(transformForJS))
        , m_storage(storage)
    {
    }

    QString key() const override { return m_key; }
    const T &defaultValue() const { return m_default; }
    std::optional<QString> description() const override { return m_description; }
    std::optional<QString> descriptionText() const { return m_description; }
    const Transform &transformForJS() const { return m_transformForJS; }
    SettingStorage storage() const { return m_storage; }
    QString typeName() const override { return QString::fromLatin1(SettingValue<T>::typeName); }

    // The current value through the shared settings store.
    T value() const;
    // Stores a new value and notifies the key's observers (nothing when unchanged).
    void setValue(const T &value) const;
    EventSubscription observe(std::function<void(const T &)> handler) const;

    using AnySetting::currentValue;
    using AnySetting::currentValueForJS;
    QVariant currentValue(SettingsStore &store) const override;
    QVariant currentValueForJS(SettingsStore &store) const override;

private:
    QString m_key;
    T m_default;
    std::optional<QString> m_description;
    Transform m_transformForJS;
    SettingStorage m_storage;
};

} // namespace Markloom

#include "Markloom/Settings/SettingsStore.h"
