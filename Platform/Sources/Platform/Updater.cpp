/*
 * Supplies the translated About box sentence that sends users to their package manager instead of
 * an update check.
 */
#include "Platform/Updater.h"

#include <QCoreApplication>

namespace Platform {

QString UnavailableUpdater::statusText() const
{
    return QCoreApplication::translate("Updater",
                                       "This build cannot check for updates. New versions come through your "
                                       "system's package manager.");
}

} // namespace Platform
