#pragma once

class QAction;
class QWidget;

namespace Tessaryn::QuitKey {

// A window of its own without a menu bar (settings, versions) still quits with
// Quit's key, as the editor windows' menu bar does: an action of the window's own
// with that key. The caller connects its `triggered` to the application's quit.
QAction *addTo(QWidget *window);

} // namespace Tessaryn::QuitKey
