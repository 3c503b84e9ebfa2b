#pragma once

#include <QString>
#include <QVariantMap>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn::WindowDefaults {

inline const QString webviewPrewarmKey = QStringLiteral("labs.webviewPrewarm");
inline const QString openLinksInNewTabKey = QStringLiteral("openLinksInNewTab");
inline const QString workspaceNamesOnHoverKey = QStringLiteral("workspaceNamesOnHover");

// The fallbacks the application registers at start-up for these keys; the reads
// below apply them too, so a store without the registration behaves the same.
QVariantMap fallbacks();

// Read at each use.
bool webviewPrewarm(const Platform::UserDefaults &defaults);
bool openLinksInNewTab(const Platform::UserDefaults &defaults);
bool workspaceNamesOnHover(const Platform::UserDefaults &defaults);

} // namespace Tessaryn::WindowDefaults
