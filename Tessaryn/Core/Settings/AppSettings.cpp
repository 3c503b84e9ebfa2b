/*
 * Ties the table of settings to one store and reports the changes a reader would notice. The
 * constructor takes a snapshot of every row's value, and each valueChanged from the store then
 * runs announce, which compares the row's present reading with that snapshot and emits changed
 * only if they differ.
 */
#include "Core/Settings/AppSettings.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn {

namespace {
const AnyAppSetting *rowFor(const QString &key)
{
    static const QHash<QString, const AnyAppSetting *> rows = [] {
        QHash<QString, const AnyAppSetting *> byKey;
        for (const AnyAppSetting *row : AppSettings::keys().rows())
            byKey.insert(row->key(), row);
        // Built once, on the first lookup; the row pointers stay good because the table is a
        // static object. A key without a row gives null.
        return byKey;
    }();
    return rows.value(key);
}
} // namespace

AppSettings::AppSettings(Platform::UserDefaults &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // Remember every value as it is now; later signals then carry only real changes.
    for (const AnyAppSetting *row : keys().rows())
        m_lastSeen.insert(row->key(), row->variantValue(m_store));
    connect(&m_store, &Platform::UserDefaults::valueChanged, this, &AppSettings::announce);
}

AppSettings &AppSettings::standard()
{
    static AppSettings *settings = new AppSettings(Platform::UserDefaults::standard()); // lives for the process
    return *settings;
}

QVariantMap AppSettings::fallbacks()
{
    static const QVariantMap registered = [] {
        QVariantMap map;
        for (const AnyAppSetting *row : keys().rows())
            if (row->registersFallback())
                map.insert(row->key(), row->fallbackVariant());
        return map;
    }();
    return registered;
}

void AppSettings::registerFallbacks()
{
    m_store.registerDefaults(fallbacks());
}

void AppSettings::announce(const QString &key)
{
    const AnyAppSetting *row = rowFor(key);
    if (!row)
        return;
    const QVariant now = row->variantValue(m_store);
    QVariant &last = m_lastSeen[key];
    // Storing true under a key that had nothing stored and whose fallback is true ends here, as
    // readers saw true before.
    if (last == now)
        return;
    // Updated before the signal, so a handler that writes a setting and comes back into this
    // method compares with the new value.
    last = now;
    emit changed(key);
}

} // namespace Tessaryn
