#pragma once

// The tree kit uses the platform layer's outline view pieces under its own names.

#include "PlatformViews/OutlineView.h"

namespace Zorvel {

using ZorvelOutlineView = Platform::OutlineView;

} // namespace Zorvel
