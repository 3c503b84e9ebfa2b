/*
 * Reads the document settings from the user defaults store at each call. The readers share one
 * helper, which puts the matching entry of the fallback table in place of a value the store does
 * not have.
 */
#include "Core/Editor/Document/DocumentDefaults.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn::DocumentDefaults {
namespace {

QVariant read(const Platform::UserDefaults &defaults, const QString &key)
{
    // An invalid QVariant means the store holds nothing under the key. A stored false or 0 is
    // valid and is returned as it is.
    const QVariant value = defaults.object(key);
    return value.isValid() ? value : fallbacks().value(key);
}

} // namespace

QVariantMap fallbacks()
{
    return {
        {autoSaveEnabledKey, true},
        {prefillHeadingKey, true},
        {externalChangePolicyKey, QStringLiteral("ask")},
        {keepVersionHistoryKey, true},
        {versionRetentionDaysKey, qlonglong(7)},
    };
}

bool autoSaveEnabled(const Platform::UserDefaults &defaults) { return read(defaults, autoSaveEnabledKey).toBool(); }
bool prefillHeading(const Platform::UserDefaults &defaults) { return read(defaults, prefillHeadingKey).toBool(); }
QString externalChangePolicy(const Platform::UserDefaults &defaults) { return read(defaults, externalChangePolicyKey).toString(); }
bool keepVersionHistory(const Platform::UserDefaults &defaults) { return read(defaults, keepVersionHistoryKey).toBool(); }
qint64 versionRetentionDays(const Platform::UserDefaults &defaults) { return read(defaults, versionRetentionDaysKey).toLongLong(); }

} // namespace Tessaryn::DocumentDefaults
