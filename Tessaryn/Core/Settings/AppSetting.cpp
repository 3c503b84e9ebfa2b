/*
 * Turns stored values into typed ones and back, with one read and one write overload per value
 * type. AppSetting picks the overload by its type T and passes the same four arguments to each
 * read, which is why the readings other than the Boolean one take a FlagReading they ignore. Each
 * read asks first whether the key has a stored value and otherwise answers the fallback it was
 * given.
 */
#include "Core/Settings/AppSetting.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn::StoredForm {

bool read(const Platform::UserDefaults &store, const QString &key, bool fallback, FlagReading reading)
{
    if (!store.hasStoredValue(key))
        return fallback;
    return reading == FlagReading::anyValue ? store.object(key).toBool() : store.boolValue(key);
}

QString read(const Platform::UserDefaults &store, const QString &key, const QString &fallback, FlagReading)
{
    const QString stored = store.hasStoredValue(key) ? store.string(key) : QString();
    // Tests for null, not empty: an empty text that was stored is a value and is kept.
    return stored.isNull() ? fallback : stored;
}

qint64 read(const Platform::UserDefaults &store, const QString &key, qint64 fallback, FlagReading)
{
    return store.hasStoredValue(key) ? store.integer(key) : fallback;
}

QVariantMap read(const Platform::UserDefaults &store, const QString &key, const QVariantMap &fallback, FlagReading)
{
    return store.hasStoredValue(key) ? store.map(key) : fallback;
}

QStringList read(const Platform::UserDefaults &store, const QString &key, const QStringList &fallback, FlagReading)
{
    if (!store.hasStoredValue(key))
        return fallback;
    const QVariant stored = store.object(key);
    // The type is checked before toList(), so a lone text is not taken for a list.
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return {};
    QStringList texts;
    for (const QVariant &item : stored.toList()) {
        // One item of another type empties the whole result: a text followed by a number reads as
        // no texts, not as one.
        if (item.typeId() != QMetaType::QString)
            return {}; // not a list of texts
        texts << item.toString();
    }
    return texts;
}

void write(Platform::UserDefaults &store, const QString &key, bool value) { store.set(key, value); }
void write(Platform::UserDefaults &store, const QString &key, const QString &value) { store.set(key, value); }
void write(Platform::UserDefaults &store, const QString &key, qint64 value) { store.set(key, value); }
void write(Platform::UserDefaults &store, const QString &key, const QVariantMap &value) { store.set(key, value); }

void write(Platform::UserDefaults &store, const QString &key, const QStringList &value)
{
    // With the key gone, the next read answers the row's fallback.
    if (value.isEmpty())
        store.remove(key);
    else
        store.set(key, value);
}

} // namespace Tessaryn::StoredForm
