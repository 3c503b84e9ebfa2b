/*
 * Builds the alert text about a refused folder watch and hands it to the caller's presenter,
 * either at once when WatchLimit already names a refused folder or later through its tableFull
 * signal.
 */
#include "ZorvelWorkspace/WatchLimitAlert.h"

#include "ZorvelWorkspace/Plugins/WorkspaceTexts.h"

#include "Platform/WatchLimit.h"

namespace Zorvel::WatchLimitAlert {

QString title()
{
    return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace", "Changes Inside a Folder Go Unseen"));
}

QString message(const QString &folder)
{
    // Both values go into one arg call, so a folder whose name contains "%2" is not itself
    // substituted.
    return WorkspaceTexts::text(QT_TRANSLATE_NOOP("ZorvelWorkspace",
                                                  "The system's limit of watched folders is reached, so changes "
                                                  "inside “%1” are not shown. Raise the setting %2 (for example with "
                                                  "sysctl) and reopen the folder."))
        .arg(folder, Platform::WatchLimit::settingName());
}

void install(Presenter present)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Platform::WatchLimit &limit = Platform::WatchLimit::instance();
    const auto show = [present = std::move(present)](const QString &folder) { present(title(), message(folder)); };
    if (const std::optional<QString> &folder = limit.firstRefusedFolder()) {
        show(*folder);
        return;
    }
    // Naming limit as the context object ties the connection to its lifetime.
    QObject::connect(&limit, &Platform::WatchLimit::tableFull, &limit, show);
}

} // namespace Zorvel::WatchLimitAlert
