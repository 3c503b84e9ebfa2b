#pragma once

namespace Tessaryn {

// Names of the notifications posted on the process-wide notification centre.
namespace NotificationNames {

// A window overlay was shown; every editor closes its own overlays.
inline constexpr char editorOverlayDidShow[] = "editorOverlayDidShow";

} // namespace NotificationNames
} // namespace Tessaryn
