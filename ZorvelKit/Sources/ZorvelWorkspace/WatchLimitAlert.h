#pragma once

#include <QString>

namespace Zorvel::WatchLimitAlert {

// The text shown when the kernel's watch table is full, naming the folder and the setting.
QString message(const QString &folder);

// Shows the message once per process, as soon as a folder is refused a watch
// (at once when that already happened). Calling it again does nothing.
void install();

} // namespace Zorvel::WatchLimitAlert
