/*
 * Holds the process-wide notifications object, created by the first call of shared().
 */
#include "Core/Models/AppNotifications.h"

namespace Tessaryn {

AppNotifications &AppNotifications::shared()
{
    static AppNotifications notifications;
    return notifications;
}

} // namespace Tessaryn
