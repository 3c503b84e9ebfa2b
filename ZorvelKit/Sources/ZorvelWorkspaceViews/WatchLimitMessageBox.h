#pragma once

namespace Zorvel::WatchLimitMessageBox {

// Shows the full watch table alert as a warning box over the active window, once
// per process; a process without widgets leaves it to the log. Calling it again
// does nothing.
void install();

} // namespace Zorvel::WatchLimitMessageBox
