/*
 * Reads boolean window settings from a store, with one shared helper that falls back to a default
 * map when the store has no valid value, so each public getter differs in its key alone.
 */
#include "Core/Workspace/WindowDefaults.h"

#include "Platform/UserDefaults.h"

namespace Tessaryn::WindowDefaults {
namespace {

bool read(const Platform::UserDefaults &defaults, const QString &key)
{
    const QVariant value = defaults.object(key);
    // Validity, not truth, picks the fallback: a stored false stays false even where the default
    // is true.
    return (value.isValid() ? value : fallbacks().value(key)).toBool();
}

} // namespace

QVariantMap fallbacks()
{
    return {
        {webviewPrewarmKey, true},
        {openLinksInNewTabKey, true},
        {workspaceNamesOnHoverKey, true},
    };
}

bool webviewPrewarm(const Platform::UserDefaults &defaults) { return read(defaults, webviewPrewarmKey); }
bool openLinksInNewTab(const Platform::UserDefaults &defaults) { return read(defaults, openLinksInNewTabKey); }
bool workspaceNamesOnHover(const Platform::UserDefaults &defaults) { return read(defaults, workspaceNamesOnHoverKey); }

} // namespace Tessaryn::WindowDefaults
