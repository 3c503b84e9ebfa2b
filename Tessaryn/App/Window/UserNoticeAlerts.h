#pragma once

class QWidget;

namespace Tessaryn::UserNoticeAlerts {

// Shows the notices about the application's own files (Platform::UserNotices) as
// alerts over `window`: those posted during start-up once the window is on the
// screen, later ones as they come. Each is shown once.
void install(QWidget *window);

} // namespace Tessaryn::UserNoticeAlerts
