#pragma once

#include <QKeySequence>

namespace Tessaryn {

// The application's commands that act on no note. Every window gives them the same
// keys: the editor windows through their menu bar, the windows without one (settings,
// versions) through actions of their own.
enum class ApplicationCommand { newWindow, open, settings, quit };

QKeySequence applicationCommandKeys(ApplicationCommand command);

} // namespace Tessaryn
