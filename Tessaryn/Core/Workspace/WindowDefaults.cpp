#include "Core/Workspace/WindowDefaults.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn::WindowDefaults {

static bool read(const Platform::UserDefaults &defaults, const QString &key, bool fallback)
{
    const QVariant value = defaults.object(key);
    return value.isValid() ? value.toBool() : fallback;
}

bool webviewPrewarm(const Platform::UserDefaults &defaults) { return read(defaults, webviewPrewarmKey, true); }
bool openLinksInNewTab(const Platform::UserDefaults &defaults) { return read(defaults, openLinksInNewTabKey, false); }

} // namespace Tessaryn::WindowDefaults
