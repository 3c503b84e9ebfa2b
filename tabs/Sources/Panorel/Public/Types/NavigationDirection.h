#pragma once

namespace Panorel {

// The direction of focus navigation between panes.
enum class NavigationDirection { Left, Right, Up, Down };

} // namespace Panorel
