#pragma once

#include <QString>

#include <optional>

namespace Tessaryn {

// Where the back and forward buttons stand: in the sidebar column's header (only while
// the sidebar shows), or at the start of the window toolbar.
enum class NavButtonPlacement { inSidebar, beforeTitle };

namespace NavButtonPlacements {
std::optional<NavButtonPlacement> fromRawValue(const QString &text);
QString rawValue(NavButtonPlacement placement);
// The stored placement; any other text counts as inSidebar.
NavButtonPlacement stored(const QString &text);
} // namespace NavButtonPlacements

} // namespace Tessaryn
