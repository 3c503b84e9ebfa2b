#pragma once

#include <QString>
#include <QVariantMap>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn {

// The user defaults the document model reads at each use, with the fallbacks the
// application registers at start-up (applied here too, so a store without them
// behaves the same).
namespace DocumentDefaults {

inline const QString autoSaveEnabledKey = QStringLiteral("autoSaveEnabled");
inline const QString prefillHeadingKey = QStringLiteral("prefillHeading");
inline const QString externalChangePolicyKey = QStringLiteral("externalChangePolicy");
inline const QString keepVersionHistoryKey = QStringLiteral("keepVersionHistory");
inline const QString versionRetentionDaysKey = QStringLiteral("versionRetentionDays");

QVariantMap fallbacks();

bool autoSaveEnabled(const Platform::UserDefaults &defaults);
bool prefillHeading(const Platform::UserDefaults &defaults);
QString externalChangePolicy(const Platform::UserDefaults &defaults);
bool keepVersionHistory(const Platform::UserDefaults &defaults);
qint64 versionRetentionDays(const Platform::UserDefaults &defaults);

} // namespace DocumentDefaults
} // namespace Tessaryn
