/*
 * Compares the limit with the minimum and, when it falls short, reports through LaunchStop and
 * leaves ending the launch to the caller.
 */
#include "Shell/OpenFileLimitCheck.h"

#include "Shell/LaunchStop.h"

#include "Platform/AppIdentity.h"

namespace Tessaryn {

bool OpenFileLimitCheck::suffices(quint64 limit)
{
    // The bound is inclusive: 256 passes, 255 is reported.
    if (limit >= minimum)
        return true;
    LaunchStop::report(tr("%1 can’t start because this session lets it open only %2 files at once.")
                           .arg(QLatin1String(Platform::appName))
                           .arg(limit),
                       tr("It needs at least %1. Raise the limit of open files (for instance “ulimit -n %1” in the "
                          "shell that starts it), then try again.")
                           .arg(minimum));
    return false;
}

} // namespace Tessaryn
