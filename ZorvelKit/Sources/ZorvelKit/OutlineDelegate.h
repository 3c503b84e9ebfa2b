#pragma once

// The tree kit uses the platform layer's outline view pieces under its own names.

#include "PlatformViews/OutlineDelegate.h"

namespace Zorvel {

using Platform::OutlineDelegate;

} // namespace Zorvel
