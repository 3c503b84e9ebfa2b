#pragma once

#include <QString>

#include <functional>

namespace Zorvel::WatchLimitAlert {

// The alert's title, and its text naming the folder and the setting to raise.
QString title();
QString message(const QString &folder);

// Shows the alert; the application's windows hand in one that raises a message box.
using Presenter = std::function<void(const QString &title, const QString &message)>;

// Hands the alert to `present` once per process, as soon as a folder is refused a
// watch (at once when that already happened). Calling it again does nothing.
void install(Presenter present);

} // namespace Zorvel::WatchLimitAlert
