#pragma once

#include "Core/Settings/AppSettingKeys.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <type_traits>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// The application's user defaults, typed. Each key is declared once, as one row of
// AppSettingKeys (keys()), with its fallback and its type; this class reads and writes
// them and announces their changes. A read applies the row's fallback even on a store
// where nothing was registered, so every reader sees the same value. A write stores the
// form each key has always had. changed(key) is emitted when the value a reader sees
// really changes, whoever wrote it (another UserDefaults on the same file or the
// settings store included); observe() filters it for one setting.
//
// The application has one, over the standard store, handed to what reads the settings;
// tests make their own over a store of their own. GUI thread only, except the reads.
class AppSettings : public QObject {
    Q_OBJECT
public:
    explicit AppSettings(Platform::UserDefaults &store, QObject *parent = nullptr);
    // The application's settings, over the standard user defaults; made on first use.
    static AppSettings &standard();

    // Every key the application keeps, each once.
    static const AppSettingKeys &keys() { return AppSettingKeys::instance(); }
    // The fallbacks start-up registers, one dictionary; a key missing here has none.
    static QVariantMap fallbacks();
    // Start-up: registers fallbacks() in one call.
    void registerFallbacks();
    // The store underneath, for what keeps keys of its own there.
    Platform::UserDefaults &store() const { return m_store; }

    template <typename T>
    T value(const AppSetting<T> &setting) const
    {
        return setting.value(m_store);
    }
    template <typename T>
    void setValue(const AppSetting<T> &setting, const std::type_identity_t<T> &value)
    {
        setting.setValue(m_store, value);
    }

    // Calls the handler after each real change of the setting's value, while context
    // lives; with the new value when it takes one.
    template <typename T, typename Handler>
    QMetaObject::Connection observe(const AppSetting<T> &setting, const QObject *context, Handler handler) const
    {
        return connect(this, &AppSettings::changed, context,
                       [this, &setting, handler = std::move(handler)](const QString &key) mutable {
                           if (key != setting.key())
                               return;
                           if constexpr (std::is_invocable_v<Handler &, const T &>)
                               handler(value(setting));
                           else
                               handler();
                       });
    }

signals:
    // A key of the table now reads differently.
    void changed(const QString &key);

private:
    // Emits changed() when the key's value differs from the one last seen.
    void announce(const QString &key);

    Platform::UserDefaults &m_store;
    QHash<QString, QVariant> m_lastSeen;
};

} // namespace Tessaryn
