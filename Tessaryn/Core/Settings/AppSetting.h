#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace Markloom {
template <typename T>
class Setting;
}

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

class AnyAppSetting;

// The rows of a settings table in the order they were made. Each row adds itself to
// its table when it is made, so a setting is declared once: as one member of the table.
class AppSettingTable {
public:
    AppSettingTable() = default;
    AppSettingTable(const AppSettingTable &) = delete;
    AppSettingTable &operator=(const AppSettingTable &) = delete;

    const QList<const AnyAppSetting *> &rows() const { return m_rows; }

private:
    friend class AnyAppSetting;
    QList<const AnyAppSetting *> m_rows;
};

// Whether start-up registers the row's fallback in the store.
enum class Registration { atStartUp, none };

// How a Boolean row reads a stored value: the store's Boolean reading (which also reads
// texts such as "yes"), or any stored value as Qt converts it to a Boolean.
enum class FlagReading { store, anyValue };

// The readings and stored forms the application has always used, one per value type.
// With nothing stored under the key, each reading answers the fallback.
namespace StoredForm {
bool read(const Platform::UserDefaults &store, const QString &key, bool fallback, FlagReading reading);
// Texts, and numbers as text; anything else reads as the fallback.
QString read(const Platform::UserDefaults &store, const QString &key, const QString &fallback, FlagReading);
// Whatever the store holds, converted to a whole number.
qint64 read(const Platform::UserDefaults &store, const QString &key, qint64 fallback, FlagReading);
// A dictionary; anything else reads as an empty one.
QVariantMap read(const Platform::UserDefaults &store, const QString &key, const QVariantMap &fallback, FlagReading);
// A list of texts; anything else reads as an empty list.
QStringList read(const Platform::UserDefaults &store, const QString &key, const QStringList &fallback, FlagReading);

void write(Platform::UserDefaults &store, const QString &key, bool value);
void write(Platform::UserDefaults &store, const QString &key, const QString &value);
void write(Platform::UserDefaults &store, const QString &key, qint64 value);
void write(Platform::UserDefaults &store, const QString &key, const QVariantMap &value);
// An empty list removes the key.
void write(Platform::UserDefaults &store, const QString &key, const QStringList &value);
} // namespace StoredForm

// One row of a settings table, whatever its type: what start-up registration, change
// announcements and the table's checks need.
class AnyAppSetting {
public:
    AnyAppSetting(const AnyAppSetting &) = delete;
    AnyAppSetting &operator=(const AnyAppSetting &) = delete;
    virtual ~AnyAppSetting() = default;

    const QString &key() const { return m_key; }
    bool registersFallback() const { return m_registration == Registration::atStartUp; }
    // The fallback, as a QVariant of the row's type.
    virtual QVariant fallbackVariant() const = 0;
    // The value a reader sees, as a QVariant of the row's type.
    virtual QVariant variantValue(const Platform::UserDefaults &store) const = 0;
    // Stores a value converted to the row's type, in the key's stored form.
    virtual void setVariantValue(Platform::UserDefaults &store, const QVariant &value) const = 0;

protected:
    AnyAppSetting(AppSettingTable &table, QString key, Registration registration)
        : m_key(std::move(key))
        , m_registration(registration)
    {
        table.m_rows.append(this);
    }

private:
    QString m_key;
    Registration m_registration;
};

// One application setting: its stored key, its fallback and its type. Read and written
// through AppSettings, which announces its changes.
template <typename T>
class AppSetting final : public AnyAppSetting {
public:
    AppSetting(AppSettingTable &table, QString key, T fallback, Registration registration = Registration::atStartUp,
               FlagReading reading = FlagReading::store)
        : AnyAppSetting(table, std::move(key), registration)
        , m_fallback(std::move(fallback))
        , m_reading(reading)
    {
    }
    // A setting the editor library declares: its key and fallback are the library's.
    AppSetting(AppSettingTable &table, const Markloom::Setting<T> &declared)
        : AppSetting(table, declared.key(), declared.defaultValue())
    {
    }

    const T &fallback() const { return m_fallback; }
    T value(const Platform::UserDefaults &store) const { return StoredForm::read(store, key(), m_fallback, m_reading); }
    void setValue(Platform::UserDefaults &store, const T &value) const { StoredForm::write(store, key(), value); }

    QVariant fallbackVariant() const override { return QVariant::fromValue(m_fallback); }
    QVariant variantValue(const Platform::UserDefaults &store) const override
    {
        return QVariant::fromValue(value(store));
    }
    void setVariantValue(Platform::UserDefaults &store, const QVariant &value) const override
    {
        setValue(store, value.value<T>());
    }

private:
    T m_fallback;
    FlagReading m_reading;
};

} // namespace Tessaryn
