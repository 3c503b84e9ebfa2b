#pragma once

#include <QString>

namespace Platform {
class UserDefaults;
}

namespace Tessaryn::WindowDefaults {

inline const QString webviewPrewarmKey = QStringLiteral("labs.webviewPrewarm");
inline const QString openLinksInNewTabKey = QStringLiteral("openLinksInNewTab");

// Read at each use, with the application's registered fallbacks applied here too.
bool webviewPrewarm(const Platform::UserDefaults &defaults);
bool openLinksInNewTab(const Platform::UserDefaults &defaults);

} // namespace Tessaryn::WindowDefaults
