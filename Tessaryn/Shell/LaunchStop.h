#pragma once

#include <QString>

namespace Tessaryn::LaunchStop {

// A launch that cannot go on says why and what to do, on the console and, where there
// is a display, in an alert; the caller then ends the process with an error status.
void report(const QString &message, const QString &advice);

} // namespace Tessaryn::LaunchStop
