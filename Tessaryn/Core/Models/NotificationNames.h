#pragma once

namespace Tessaryn {

// Names of the notifications posted on the process-wide notification centre.
namespace NotificationNames {

// A window overlay was shown; every editor closes its own overlays.
inline constexpr char editorOverlayDidShow[] = "editorOverlayDidShow";
// The application is about to quit; every editor saves its document when it is due.
inline constexpr char appWillSaveAll[] = "AppDelegate.appWillSaveAll";

} // namespace NotificationNames
} // namespace Tessaryn
